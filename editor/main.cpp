// pixmint: the editor in an SDL2 window.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/dispatch/command_line.h"
#include "editor/dispatch/startup.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/system/errors.h"
#include "platform/system/program_location.h"
#include "platform/window/sdl_host.h"

namespace {

// The data files of an installation lie in share/pixmint beside its bin/, wherever the
// installation was put or moved.
std::string installedDataDirectory() {
    const std::string executable = ExecutableDirectory();
    if (executable.empty()) return {};
    return (std::filesystem::path(executable) / "../share/pixmint").lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandLine::Action::help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case CommandLine::Action::version:
            std::printf("pixmint %s\n", PIXMINT_VERSION);
            return 0;
        case CommandLine::Action::usageError:
            std::fprintf(stderr, "pixmint: %s\n%s", line.error.c_str(), usageText().c_str());
            return 2;
        case CommandLine::Action::start:
            break;
    }

    std::optional<SdlHost> host;
    try {
        host.emplace();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    InstallHost(*host);
    int code = 0;
    try {
        startEditor({installedDataDirectory(), line.spriteFile});
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    UninstallHost(*host);
    host.reset();  // the window goes first
    // As a DOS console would leave them, the text screen's lines stay readable in the terminal
    // the editor was started from.
    if (CurrentDisplayMode() == DisplayMode::text) std::fputs(VisibleTextRows().c_str(), stdout);
    return code;
}
