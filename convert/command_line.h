#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "convert/palette_formats.h"
#include "convert/sprite_sheet.h"

// The command line of pixmint-convert: a command word, its file names and its options. Options
// may stand before, between or after the file names, as "--name value" or "--name=value"; "--"
// ends them, for file names that start with "-".

struct HelpRequest {};

// What export writes: a PNG, or the sprites as source code (convert/source_code.h).
enum class ExportFormat { png, cHeader, nasmSource, gif };

struct ExportOptions {
    std::string spriteFile;
    std::string pngFile;  // the output, also when it is source code
    ExportFormat format = ExportFormat::png;
    std::string name;  // for source code: the identifier its names start with
    std::optional<std::string> paletteFile;
    std::optional<int> sheetColumns;  // neither this nor `each`: all sprites in one row
    bool each = false;
    std::optional<std::uint8_t> transparentIndex;
    int scale = 1;
    int fps = 8;  // for a GIF: frames a second
};

struct ImportOptions {
    std::string pngFile;
    std::string spriteFile;
    std::optional<std::string> paletteFile;
    bool append = false;
    std::optional<SpriteSize> cell;
    std::optional<int> scale;
    std::uint8_t transparentIndex = 0;  // what pixels of alpha below 128 become
    bool transparentGiven = false;      // --transparent was given (a GIF's note has one too)
    bool remap = false;                 // an indexed PNG's colours go to the nearest registers
};

struct PaletteOptions {
    std::string inputFile;
    std::string outputFile;
    PaletteFormat outputFormat = PaletteFormat::registers;
};

using Command = std::variant<HelpRequest, ExportOptions, ImportOptions, PaletteOptions>;

// The arguments after the program name. Raises UsageError with a one-line reason.
Command parseCommandLine(std::span<const std::string> arguments);

std::string helpText();
