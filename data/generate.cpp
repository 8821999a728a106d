// Draws the editor's data files from their text art at build time:
//
//     pixmint_data FONT_ART ICON_ART OUTPUT_DIRECTORY
//
// writes "scr13_3.bsv" (the 6 × 6 font), "icons.bsv" (the 13 tool-box pictures) and "MAIN.PAL"
// (the standard VGA colours) into the output directory. A fault in the art is reported as
// FILE:LINE: message and ends the program with exit code 1, which stops the build; nothing is
// written unless both art files are sound.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/icon_file.h"
#include "platform/values/vga_palette.h"

namespace {

constexpr int glyphSide = 6;
constexpr int glyphCodes = 256;
// The picture starts one column and two rows into the 18 × 12 face of its button.
constexpr int iconMaxWidth = 16;
constexpr int iconMaxHeight = 10;

// Thrown by the reading and parsing functions and caught in parseArt, which adds the path. It is
// not derived from std::exception, so a handler for that type would miss it.
struct ArtError {
    std::string message;
    int line;  // 1-based; 0 for a fault of the file as a whole
};

// Lines are indexed from 0 while messages count from 1, which is why the parsers report i + 1 for
// line i.
struct ArtFile {
    std::string path;
    std::vector<std::string> lines;  // trailing blanks and carriage returns removed
};

ArtFile readArt(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ArtError{"cannot be read", 0};
    ArtFile art{path, {}};
    std::string line;
    while (std::getline(in, line)) {
        // For a line of nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased. The parsers rely on this to recognise blank lines with empty().
        line.erase(line.find_last_not_of(" \t\r") + 1);
        art.lines.push_back(line);
    }
    return art;
}

// The semicolon counts only in the first column; an indented one is read as content.
bool isBlankOrComment(const std::string& line) {
    return line.empty() || line[0] == ';';
}

// The whole text must be the number: an empty text, "12x" or a value too large for an int gives
// nullopt. A negative number passes, so callers check the range themselves.
std::optional<int> parseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "glyph 'c'" with c a printable character.
std::optional<std::uint8_t> glyphHeader(const std::string& line) {
    // The character is found by its position, not by searching for quotes, so the quote itself can
    // be drawn under the header glyph '''.
    if (line.size() != 9 || !line.starts_with("glyph '") || line[8] != '\'') return std::nullopt;
    const auto code = static_cast<unsigned char>(line[7]);
    if (code < 32 || code > 126) return std::nullopt;
    return code;
}

std::uint8_t glyphRow(const std::string& row, int lineNumber) {
    if (static_cast<int>(row.size()) != glyphSide) {
        throw ArtError{"a glyph row has " + std::to_string(row.size()) +
                           (row.size() == 1 ? " cell" : " cells") + ", expected 6",
                       lineNumber};
    }
    std::uint8_t bits = 0;
    for (int k = 0; k < glyphSide; ++k) {
        if (row[k] == '#') {
            // The leftmost cell is the highest bit, and the two lowest bits stay 0: ".#...#" gives
            // 0x40 + 0x04 = 0x44.
            bits |= static_cast<std::uint8_t>(0x80 >> k);
        } else if (row[k] != '.') {
            throw ArtError{std::string("unknown cell '") + row[k] + "', use '#' or '.'",
                           lineNumber};
        }
    }
    return bits;
}

// The glyph table of all 256 codes, 6 row bytes each; codes the art does not draw stay blank.
std::vector<std::uint8_t> parseFont(const ArtFile& art) {
    std::vector<std::uint8_t> table(glyphCodes * glyphSide, 0);
    std::map<std::uint8_t, int> drawnAt;
    const int count = static_cast<int>(art.lines.size());
    for (int i = 0; i < count; ++i) {
        const std::string& line = art.lines[i];
        if (isBlankOrComment(line)) continue;
        const std::optional<std::uint8_t> code = glyphHeader(line);
        if (!code) throw ArtError{"expected a line glyph 'c' naming a printable character", i + 1};
        const std::string name = line.substr(6);
        // When the code is already there, emplace leaves the map alone and returns the older
        // entry, which supplies the line number of the first drawing.
        if (const auto [first, fresh] = drawnAt.emplace(*code, i + 1); !fresh) {
            throw ArtError{
                "glyph " + name + " is drawn twice, first at line " + std::to_string(first->second),
                i + 1};
        }
        for (int r = 0; r < glyphSide; ++r) {
            const int at = i + 1 + r;
            // An empty line ends the glyph early. A row without ink must therefore be written as
            // six dots, not as blanks, which readArt strips.
            if (at >= count || art.lines[at].empty()) {
                throw ArtError{"glyph " + name + " has " + std::to_string(r) +
                                   (r == 1 ? " row" : " rows") + ", expected 6",
                               i + 1};
            }
            // Row r of a code lies at code * 6 + r, so row 2 of 'A' (65) goes to byte 392.
            table[*code * glyphSide + r] = glyphRow(art.lines[at], at + 1);
        }
        // This leaves i on the last row, and the loop's own step moves past it. With the header at
        // index 10 the rows are 11 to 16, and index 17 is then tested: it must be blank, a comment
        // or past the end, so two glyphs cannot follow each other directly.
        i += glyphSide;
        if (i + 1 < count && !isBlankOrComment(art.lines[i + 1])) {
            throw ArtError{"glyph " + name + " has more than 6 rows", i + 2};
        }
    }
    return table;
}

// "key C N": character C stands for palette index N; a description may follow.
void parseKey(const std::string& line, int lineNumber, std::map<char, std::uint8_t>& key) {
    // Seven characters is the shortest form, "key C N". As readArt has stripped trailing blanks, a
    // line this long with a blank at index 5 has something after it, so the search for the number
    // below finds a start.
    if (line.size() < 7 || line[5] != ' ') {
        throw ArtError{"expected key C N: a character and a palette index", lineNumber};
    }
    const std::size_t start = line.find_first_not_of(' ', 5);
    // The number ends at the next blank, which leaves room for a description; without one, end is
    // npos and the rest of the line is taken.
    const std::size_t end = line.find(' ', start);
    const std::optional<int> index = parseNumber(
        std::string_view(line).substr(start, end == std::string::npos ? end : end - start));
    if (!index || *index < 0 || *index > 255) {
        throw ArtError{"expected a palette index 0 to 255 after the key character", lineNumber};
    }
    if (!key.emplace(line[4], static_cast<std::uint8_t>(*index)).second) {
        throw ArtError{std::string("key character '") + line[4] + "' is given twice", lineNumber};
    }
}

struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The rows of one icon, from the line after its header up to a blank line or the end.
Icon parseIconRows(const ArtFile& art, int& i, const std::map<char, std::uint8_t>& key,
                   const std::string& name) {
    Icon icon;
    // On entry i is the index of the header line, so this is its number for faults of the icon as
    // a whole. The loop advances the caller's i and leaves it on the last row read, so parseIcons
    // carries on with the line after it.
    const int header = i + 1;
    // Only an empty line ends the rows. A line starting with ';' directly below them is taken as
    // another row, not as a comment.
    while (i + 1 < static_cast<int>(art.lines.size()) && !art.lines[i + 1].empty()) {
        const std::string& row = art.lines[++i];
        const int width = static_cast<int>(row.size());
        // The first row sets the width that the others must match.
        if (icon.height == 0) icon.width = width;
        if (width != icon.width) {
            throw ArtError{name + ": this row is " + std::to_string(width) +
                               " wide, the rows above are " + std::to_string(icon.width),
                           i + 1};
        }
        if (width > iconMaxWidth) {
            throw ArtError{
                name + " is " + std::to_string(width) + " wide, at most 16 fit the button", i + 1};
        }
        if (++icon.height > iconMaxHeight) {
            throw ArtError{name + " is more than 10 rows high, too high for the button", i + 1};
        }
        for (char c : row) {
            // The key is searched as it stands at this point, so a key line must come before the
            // icons that use its character.
            const auto colour = key.find(c);
            if (colour == key.end()) {
                throw ArtError{std::string("unknown colour character '") + c + "', not in the key",
                               i + 1};
            }
            icon.pixels.push_back(colour->second);
        }
    }
    if (icon.height == 0) throw ArtError{name + " has no rows", header};
    // The limits on width and height alone are not enough: 16 x 8 is exactly the 128 pixels a
    // record has room for, but 16 x 9 would be 144. This test is what keeps the copy in parseIcons
    // inside its block.
    if (icon.width * icon.height > static_cast<int>(IconImage::room)) {
        throw ArtError{name + " has " + std::to_string(icon.width) + " x " +
                           std::to_string(icon.height) + " pixels, more than 128",
                       header};
    }
    bool visible = false;
    // Index 0 is the see-through colour, so one other index is enough to make the icon visible.
    for (std::uint8_t colour : icon.pixels) visible = visible || colour != 0;
    if (!visible) throw ArtError{name + " is see-through everywhere", header};
    return icon;
}

// Writes the low byte first and keeps only 16 bits, so values must lie between 0 and 65535: 1538
// (0x0602) becomes 02 06.
void putWord(std::span<std::uint8_t> at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The icon table: 13 blocks of 132 bytes, each a width word, a height word and the pixels.
std::vector<std::uint8_t> parseIcons(const ArtFile& art) {
    std::vector<std::uint8_t> table(iconCount * iconRecordSize, 0);
    std::map<char, std::uint8_t> key;
    std::map<int, int> drawnAt;
    for (int i = 0; i < static_cast<int>(art.lines.size()); ++i) {
        const std::string& line = art.lines[i];
        if (isBlankOrComment(line)) continue;
        if (line.starts_with("key ")) {
            parseKey(line, i + 1, key);
            continue;
        }
        // Index 5 is just behind "icon ", so this finds the blank between the number and the name.
        // If there is no name, the npos result makes the substr below run to the end of the line.
        const std::size_t numberEnd = line.find(' ', 5);
        const std::optional<int> number =
            line.starts_with("icon ") ? parseNumber(std::string_view(line).substr(5, numberEnd - 5))
                                      : std::nullopt;
        if (!number || *number < 1 || *number > iconCount) {
            throw ArtError{"expected key C N, or icon N name with N from 1 to 13", i + 1};
        }
        const std::string name = "icon " + std::to_string(*number);
        if (const auto [first, fresh] = drawnAt.emplace(*number, i + 1); !fresh) {
            throw ArtError{name + " is drawn twice, first at line " + std::to_string(first->second),
                           i + 1};
        }
        const Icon icon = parseIconRows(art, i, key, name);
        // Blocks are placed by icon number, not by the order in the art, so the icons may be drawn
        // in any order. Icon 3 starts at byte 2 * 132 = 264.
        const std::span<std::uint8_t> block(table.data() + (*number - 1) * iconRecordSize,
                                            iconRecordSize);
        putWord(block.subspan(0, 2), icon.width);
        putWord(block.subspan(2, 2), icon.height);
        // An icon smaller than the room leaves the rest of its block at zero, as the table was
        // filled at the start.
        std::copy(icon.pixels.begin(), icon.pixels.end(), block.begin() + 4);
    }
    for (int number = 1; number <= iconCount; ++number) {
        if (!drawnAt.contains(number))
            throw ArtError{"icon " + std::to_string(number) + " is missing", 0};
    }
    return table;
}

// A memory-image file: the mark 0xFD, the segment and offset the data nominally came from
// (0 here; loaders ignore them), the length, then the data.
std::vector<std::uint8_t> memoryImage(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file(7, 0);
    file[0] = 0xFD;
    // The length covers the data alone, without the 7 bytes of header, and has only 16 bits, so
    // the data must stay below 65536 bytes.
    putWord(std::span(file).subspan(5, 2), static_cast<int>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Three bytes a colour in the order red, green, blue, with no header in front, unlike the two
// memory images.
std::vector<std::uint8_t> paletteFile() {
    std::vector<std::uint8_t> file;
    for (const Rgb6& colour : DefaultVgaPalette()) {
        file.insert(file.end(), {colour.red, colour.green, colour.blue});
    }
    return file;
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes what is still buffered, so a full disk shows up in the
    // stream state. A failed open or write also stays in that state, so one test covers all three.
    out.close();
    if (!out) std::cerr << path.string() << ": cannot be written\n";
    return static_cast<bool>(out);
}

// Runs one parser on one art file and turns an ArtError into a printed message and an empty
// result. The reading happens inside the try as well, so an unreadable file is reported the same
// way.
template <typename Parse>
std::optional<std::vector<std::uint8_t>> parseArt(const std::string& path, Parse parse) {
    try {
        return parse(readArt(path));
    } catch (const ArtError& error) {
        std::cerr << path << ':';
        if (error.line > 0) std::cerr << error.line << ':';
        std::cerr << " error: " << error.message << '\n';
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " FONT_ART ICON_ART OUTPUT_DIRECTORY\n";
        return 2;
    }
    // Both files are parsed before either result is tested, so one run can report a fault in each.
    const std::optional<std::vector<std::uint8_t>> glyphs = parseArt(argv[1], parseFont);
    const std::optional<std::vector<std::uint8_t>> icons = parseArt(argv[2], parseIcons);
    if (!glyphs || !icons) return 1;

    // The glyph store does not use its first two bytes; the table starts at the third.
    std::vector<std::uint8_t> glyphStore(2, 0);
    // With the two leading bytes, the glyph of code c starts at 2 + 6 * c, and the store is 2 +
    // 256 * 6 = 1538 bytes long.
    glyphStore.insert(glyphStore.end(), glyphs->begin(), glyphs->end());

    const std::filesystem::path out = argv[3];
    std::error_code error;
    // The form with an error code reports a failure without throwing; a directory that already
    // exists is not an error.
    std::filesystem::create_directories(out, error);
    if (error) {
        std::cerr << out.string() << ": " << error.message() << '\n';
        return 1;
    }
    // The chain stops at the first file that fails, so later files are not attempted, while those
    // already written stay.
    const bool written = writeFile(out / "scr13_3.bsv", memoryImage(glyphStore)) &&
                         writeFile(out / "icons.bsv", memoryImage(*icons)) &&
                         writeFile(out / "MAIN.PAL", paletteFile());
    return written ? 0 : 1;
}
