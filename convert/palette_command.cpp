#include <filesystem>

#include "convert/commands.h"
#include "platform/files.h"

void runPalette(const PaletteOptions& options, std::ostream& notes) {
    const PaletteFileContents contents = readPaletteFile(options.inputFile);
    const ColourList colours = keptColours(options.inputFile, contents, notes);
    const std::string title = std::filesystem::path(options.outputFile).stem().string();
    ReplaceFileContents(options.outputFile, paletteFileBytes(options.outputFormat, colours,
                                                             options.inputFile, title, notes));
}
