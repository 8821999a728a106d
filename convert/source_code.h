#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/formats/palette_format.h"
#include "files/formats/sprite_record.h"

// Sprites as source code for a game program: a C header or NASM source, each sprite its width,
// its height and its pixels (one palette index a pixel, row by row from the top, each row from
// left to right), and the palette's 256 registers when one is given. Every name the code
// defines starts with the given name: NAME_count, NAME_1_width, NAME_1_height, NAME_1_pixels,
// ..., NAME_palette.

// A name the two languages take: letters, digits and "_", not starting with a digit.
bool isIdentifier(std::string_view name);

// The include guard for a header of that file name: its base name in capitals, every character
// that may not stand in a name as "_", and "H_" in front when it would not start with a letter
// ("ships.h" gives SHIPS_H).
std::string includeGuardOf(const std::string& fileName);

struct SourceCodeInput {
    std::span<const SpriteImage> sprites;  // each with pixels
    std::optional<Palette> palette;
    std::string name;        // an identifier
    std::string sourceFile;  // the sprite file, named in the opening comment
    std::string outputFile;  // gives the header its include guard
};

// One header: a count, then per sprite an enum of its width and height and a static const
// unsigned char array of its pixels; the palette as NAME_palette[256][3]. C89 and C++ alike.
std::string cHeaderText(const SourceCodeInput& input);

// The same for NASM: NAME_count as an equ, and per sprite the label NAME_1 on its record as the
// sprite file holds it: NAME_1_width and NAME_1_height as dw, NAME_1_pixels as db lines; the
// palette as 768 bytes at NAME_palette. Assembled flat, it is the sprite file's own bytes and,
// with a palette, the palette file's after them.
std::string nasmSourceText(const SourceCodeInput& input);
