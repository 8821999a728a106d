#pragma once

#include <string>
#include <string_view>

#include "convert/colour_depth.h"

// The text palettes of other tools, 8-bit colours one a line: GIMP's .gpl ("GIMP Palette", then
// optional "Name:" and "Columns:" lines, "#" comments, and "R G B name" lines) and the JASC-PAL
// .pal of Paint Shop Pro ("JASC-PAL", "0100", the count, then "R G B" lines). Both readers take
// Unix or DOS line ends and a leading byte order mark; what does not parse is an InputError that
// names the line.

// Whether the text starts as that format does.
bool isGimpPalette(std::string_view text);
bool isJascPalette(std::string_view text);

ColourList parseGimpPalette(std::string_view text);
ColourList parseJascPalette(std::string_view text);

std::string gimpPaletteText(const ColourList& colours, std::string_view name);
// With DOS line ends, as Paint Shop Pro writes it.
std::string jascPaletteText(const ColourList& colours);
