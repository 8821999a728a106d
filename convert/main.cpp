/*
 * Runs one command and turns its outcome into an exit code: 0 for success, 1 for bad input, a
 * platform error or lack of memory, 2 for bad usage. Help goes to standard output, notes and
 * errors to standard error.
 */
#include <iostream>
#include <string>
#include <vector>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "platform/system/errors.h"

namespace {

constexpr int badInput = 1;
constexpr int badUsage = 2;

void run(const Command& command) {
    if (std::holds_alternative<HelpRequest>(command)) {
        std::cout << helpText();
    } else if (const auto* exportOptions = std::get_if<ExportOptions>(&command)) {
        runExport(*exportOptions, std::cerr);
    } else if (const auto* importOptions = std::get_if<ImportOptions>(&command)) {
        runImport(*importOptions, std::cerr);
    } else {
        // std::get throws if the variant holds another type, so a new kind of command needs its
        // own branch above.
        runPalette(std::get<PaletteOptions>(command), std::cerr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        // Parsing stays inside the try block so that its errors get a message and an exit code as
        // well.
        run(parseCommandLine(arguments));
    } catch (const UsageError& error) {
        std::cerr << "pixmint-convert: " << error.what() << " (see pixmint-convert --help)\n";
        return badUsage;
    } catch (const InputError& error) {
        std::cerr << "pixmint-convert: " << error.what() << "\n";
        return badInput;
    } catch (const PlatformError& error) {
        std::cerr << "pixmint-convert: " << error.what() << "\n";
        return badInput;
    } catch (const std::bad_alloc&) {
        std::cerr << "pixmint-convert: out of memory\n";
        return badInput;
    }
    return 0;
}
