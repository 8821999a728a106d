/*
 * Writes sprites, and a palette if there is one, as source text: a C header of constant arrays or
 * NASM data. Both writers go through the sprites in order, name the parts of each after the
 * input's name and a number from 1, and leave the layout of the values to writePixelRows and
 * componentsText. The text is built in memory and returned. The caller's name goes into the
 * symbols unchanged, so it has to be a valid identifier already, which isIdentifier can tell.
 */
#include "convert/source_code.h"

#include <cctype>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "convert/count_words.h"

namespace {

// Values per source line, so that a wide sprite's row does not make one line of thousands.
constexpr int valuesPerLine = 16;
// Must divide 256: the palette loops step by it and index up to first + 3 without a check of their
// own.
constexpr int coloursPerLine = 4;

// isalnum is undefined for a negative char other than EOF, hence the cast.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string baseName(const std::string& fileName) {
    return std::filesystem::path(fileName).filename().string();
}

// A file name as the opening comment shows it: letters, digits and ". _ -" kept, anything else
// (a "*/" or a line end that would end the comment) shown as "?".
std::string commentSafe(const std::string& fileName) {
    std::string shown = baseName(fileName);
    for (char& c : shown) {
        if (!isNameCharacter(c) && c != '.' && c != '-' && c != ' ') c = '?';
    }
    return shown;
}

// Each row of the sprite on lines of its own, at most valuesPerLine values a line, each value
// right-aligned in four places after the indent and the lead.
void writePixelRows(std::ostream& out, const SpriteImage& sprite, std::string_view lead,
                    std::string_view separatorAtEnd) {
    // A row 20 pixels wide gives a line of 16 values and one of 4; the next row starts a new line.
    // Values on a line are parted here, while the caller picks what ends the line: a comma for C,
    // where the list goes on, and nothing for NASM, where each line is a db of its own.
    for (int row = 0; row < sprite.height; ++row) {
        for (int first = 0; first < sprite.width; first += valuesPerLine) {
            out << "    " << lead;
            const int last = std::min<int>(sprite.width, first + valuesPerLine);
            for (int column = first; column < last; ++column) {
                const int value =
                    sprite.pixels[static_cast<std::size_t>(row * sprite.width + column)];
                out << std::setw(3) << value << (column + 1 < last ? ", " : "");
            }
            out << separatorAtEnd << "\n";
        }
    }
}

// The three components of a colour register, each in two places.
std::string componentsText(const Rgb6& c) {
    std::ostringstream out;
    // setw holds for one value only, so it is set again for each.
    out << std::setw(2) << int{c.red} << ", " << std::setw(2) << int{c.green} << ", "
        << std::setw(2) << int{c.blue};
    return out.str();
}

}  // namespace

// Keywords are not told apart: "int" passes.
bool isIdentifier(std::string_view name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) return false;
    for (char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

std::string includeGuardOf(const std::string& fileName) {
    std::string guard = baseName(fileName);
    for (char& c : guard) {
        c = isNameCharacter(c) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                               : '_';
    }
    // The guard must start with a letter: "my-art.h" gives MY_ART_H, but "8ball.h" gives
    // H_8BALL_H. A leading underscore gets the prefix as well.
    if (guard.empty() || std::isalpha(static_cast<unsigned char>(guard[0])) == 0)
        guard = "H_" + guard;
    return guard;
}

std::string cHeaderText(const SourceCodeInput& input) {
    const std::string& name = input.name;
    const std::string guard = includeGuardOf(input.outputFile);
    std::ostringstream out;
    out << "/* " << commentSafe(input.outputFile) << ": "
        << counted(input.sprites.size(), "sprite", "sprites") << " of "
        << commentSafe(input.sourceFile) << ", made by pixmint-convert.\n"
        << "   Each sprite is its width, its height and its pixels: one palette index a\n"
        << "   pixel, row by row from the top, each row from left to right. */\n"
        << "#ifndef " << guard << "\n#define " << guard << "\n\n"
        << "enum { " << name << "_count = " << input.sprites.size() << " };\n";
    for (std::size_t i = 0; i < input.sprites.size(); ++i) {
        const SpriteImage& sprite = input.sprites[i];
        const std::string spriteName = name + "_" + std::to_string(i + 1);
        // The sizes are enum constants, which C accepts as array sizes and case labels where a
        // const int would not do. The arrays are static, so that several source files can include
        // the header without clashing at link time.
        out << "\nenum { " << spriteName << "_width = " << sprite.width << ", " << spriteName
            << "_height = " << sprite.height << " };\n"
            << "static const unsigned char " << spriteName << "_pixels["
            << sprite.width * sprite.height << "] = {\n";
        writePixelRows(out, sprite, "", ",");
        out << "};\n";
    }
    if (input.palette) {
        out << "\n/* The palette: red, green and blue, 0 to 63, of the 256 colour registers. */\n"
            << "static const unsigned char " << name << "_palette[256][3] = {\n";
        for (int first = 0; first < 256; first += coloursPerLine) {
            // One space less than the pixel rows' indent, as each entry brings its own.
            out << "   ";
            for (int k = first; k < first + coloursPerLine; ++k)
                out << " {" << componentsText((*input.palette)[static_cast<std::size_t>(k)])
                    << "},";
            out << "\n";
        }
        out << "};\n";
    }
    out << "\n#endif\n";
    return out.str();
}

std::string nasmSourceText(const SourceCodeInput& input) {
    const std::string& name = input.name;
    std::ostringstream out;
    out << "; " << commentSafe(input.outputFile) << ": "
        << counted(input.sprites.size(), "sprite", "sprites") << " of "
        << commentSafe(input.sourceFile) << ", made by pixmint-convert.\n"
        << "; Each sprite as the sprite file holds it: its width and its height as words,\n"
        << "; then its pixels, one palette index a byte, row by row from the top, each row\n"
        << "; from left to right.\n\n"
        << name << "_count equ " << input.sprites.size() << "\n";
    for (std::size_t i = 0; i < input.sprites.size(); ++i) {
        const SpriteImage& sprite = input.sprites[i];
        const std::string spriteName = name + "_" + std::to_string(i + 1);
        // The labels add no bytes, so width, height and pixels lie together and the plain sprite
        // label is the address of the whole record.
        out << "\n"
            << spriteName << ":\n"
            << spriteName << "_width: dw " << sprite.width << "\n"
            << spriteName << "_height: dw " << sprite.height << "\n"
            << spriteName << "_pixels:\n";
        writePixelRows(out, sprite, "db ", "");
    }
    if (input.palette) {
        out << "\n; The palette: red, green and blue, 0 to 63, of the 256 colour registers.\n"
            << name << "_palette:\n";
        for (int first = 0; first < 256; first += coloursPerLine) {
            out << "    db ";
            for (int k = first; k < first + coloursPerLine; ++k) {
                // No comma after the twelfth value, because the line end closes the db.
                out << componentsText((*input.palette)[static_cast<std::size_t>(k)])
                    << (k + 1 < first + coloursPerLine ? ", " : "");
            }
            out << "\n";
        }
    }
    return out.str();
}
