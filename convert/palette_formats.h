#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/colour_depth.h"
#include "files/formats/palette_format.h"

// Palette files in the four formats the tool knows: the 768-byte .PAL of the colour registers,
// GIMP's .gpl, JASC-PAL text and the PLTE chunk of a PNG. Input formats are told apart by their
// content; output formats by the name asked for.

enum class PaletteFormat { registers, gimp, jasc, png };

// ".pal" is the 768-byte file, ".gpl" GIMP's, ".png" a PNG; case does not matter. JASC-PAL files
// use ".pal" too, so that format is only had by asking for it by name.
std::optional<PaletteFormat> formatOfExtension(const std::string& fileName);

// The names --format takes: "pal", "gpl", "jasc", "png".
std::optional<PaletteFormat> formatOfName(std::string_view name);

struct PaletteFileContents {
    PaletteFormat format = PaletteFormat::registers;
    ColourList colours;         // 8-bit; a .PAL's 6-bit colours scaled up exactly
    int componentsAbove63 = 0;  // in a .PAL: their low 6 bits are what the registers take
    bool transparency = false;  // a PNG's tRNS alphas, which no other format keeps
};

// A .PAL must be exactly 768 bytes; text formats must parse; a PNG must have a PLTE chunk.
// Anything else is an InputError naming the file.
PaletteFileContents readPaletteFile(const std::string& name);

// At most the 256 colours the registers hold; for each loss a note goes to `notes`.
ColourList keptColours(const std::string& name, const PaletteFileContents& contents,
                       std::ostream& notes);

// The colours as the 256 registers: rounded to 6 bits, missing ones black; notes as above.
Palette registersOfColours(const std::string& name, const ColourList& colours, std::ostream& notes);

// The bytes of a palette file; `title` names the palette inside a GIMP file.
std::vector<std::uint8_t> paletteFileBytes(PaletteFormat format, const ColourList& colours,
                                           const std::string& sourceName, std::string_view title,
                                           std::ostream& notes);

// The palette for sprite pictures: the named file (any format), else "MAIN.PAL" in the current
// directory when it exists, else the standard VGA default palette.
Palette paletteForSprites(const std::optional<std::string>& name, std::ostream& notes);

// The file paletteForSprites reads for the name, if any.
std::optional<std::string> paletteFileForSprites(const std::optional<std::string>& name);
