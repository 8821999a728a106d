/*
 * Converts a palette file from one format to another: read it, cut it to the colours that can be
 * kept, encode them, then write. The bytes are complete before ReplaceFileContents is called, so a
 * failed read or encoding leaves the output alone.
 */
#include <filesystem>

#include "convert/commands.h"
#include "convert/output_names.h"
#include "platform/system/files.h"

void runPalette(const PaletteOptions& options, std::ostream& notes) {
    const std::optional<std::string> inputs[] = {options.inputFile};
    refuseOutputThatIsAnInput(options.outputFile, inputs);
    const PaletteFileContents contents = readPaletteFile(options.inputFile);
    const ColourList colours = keptColours(options.inputFile, contents, notes);
    // An output named out/night.gpl gets the title night.
    const std::string title = std::filesystem::path(options.outputFile).stem().string();
    ReplaceFileContents(options.outputFile, paletteFileBytes(options.outputFormat, colours,
                                                             options.inputFile, title, notes));
}
