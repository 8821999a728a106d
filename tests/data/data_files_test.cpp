/*
 * Checks the art and palette files in the data directory, the built-in console font, and the
 * generator that turns text art into data files. The readers at the top return whole files, and
 * the glyph helpers cut a font table into strings for comparison. The icon test draws through the
 * graphics module and reads the pixels back, so it depends on the shared screen. The generator
 * test runs the real program in a temporary directory on one good input and a series of faulty
 * ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/colour_registers.h"
#include "platform/machine/console_font.h"
#include "platform/machine/graphics.h"
#include "platform/pictures/screen_image.h"
#include "platform/values/vga_palette.h"
#include "tests/support/temp_directory.h"

namespace {

// Bytes before the data of a .bsv file: byte 0 is the mark 0xFD, and bytes 5 and 6 hold the data
// length.
constexpr std::size_t headerSize = 7;
// Two size words and room for 128 pixels, 4 + 128. Each icon takes a full block however small it
// is, so icon n starts at (n - 1) * 132 in the data.
constexpr int iconBlockSize = 132;

// A file that cannot be opened gives an empty vector, so callers assert the size before they
// index.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> dataFile(const std::string& name) {
    return readBytes(std::filesystem::path(PIXMINT_DATA_DIR) / name);
}

// Little-endian: the bytes 2 and 6 give 2 + 6 * 256 = 1538. Both at and at + 1 must lie inside the
// vector.
int wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A glyph of `side` row bytes as a string, so that glyphs can be compared and kept in a set.
std::string glyphOf(const std::uint8_t* table, int side, int code) {
    // Built from a range, so zero rows do not end the string. With 6 rows to a glyph, 'A' (65) is
    // bytes 390 to 395.
    return {table + code * side, table + (code + 1) * side};
}

bool hasInk(const std::string& glyph) {
    return glyph.find_first_not_of('\0') != std::string::npos;
}

// Every printable character has ink and a shape of its own; the blank has none.
void expectPrintableGlyphs(const std::uint8_t* table, int side) {
    std::set<std::string> seen;
    EXPECT_FALSE(hasInk(glyphOf(table, side, ' ')));
    for (int code = '!'; code <= '~'; ++code) {
        // The failing insert reports the later of two equal glyphs. The blank needs no entry in
        // the set, since a glyph with ink cannot equal it.
        const std::string glyph = glyphOf(table, side, code);
        EXPECT_TRUE(hasInk(glyph)) << "code " << code;
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " looks like another";
    }
}

TEST(DataFiles, MemoryImagesHaveTheMarkAndTheirDataLength) {
    struct Case {
        const char* name;
        int length;
    };
    // 1538 is two bytes and 256 glyphs of 6 rows; 1716 is 13 icon blocks of 132.
    for (const Case& c : {Case{"scr13_3.bsv", 1538}, Case{"icons.bsv", 1716}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = dataFile(c.name);
        ASSERT_EQ(bytes.size(), headerSize + c.length);
        EXPECT_EQ(bytes[0], 0xFD);
        EXPECT_EQ(wordAt(bytes, 5), c.length);
    }
}

TEST(DataFiles, MainPaletteIsTheStandardVgaPalette) {
    const std::vector<std::uint8_t> bytes = dataFile("MAIN.PAL");
    ASSERT_EQ(bytes.size(), 768u);
    const auto& palette = DefaultVgaPalette();
    for (int i = 0; i < 256; ++i) {
        // Three bytes for each register, in the order red, green, blue, with 63 as full strength.
        const Rgb6 colour{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
        EXPECT_EQ(colour, palette[i]) << "register " << i;
    }
    // The fixed colours of the layout: background, menu highlight, face, corners, light and dark
    // edges.
    struct Fixed {
        int index;
        Rgb6 colour;
    };
    // Written out as numbers and not taken from DefaultVgaPalette, so a change made to both the
    // file and the table is still caught here.
    for (const Fixed& f : {Fixed{0, {0, 0, 0}}, Fixed{1, {0, 0, 42}}, Fixed{7, {42, 42, 42}},
                           Fixed{8, {21, 21, 21}}, Fixed{15, {63, 63, 63}}, Fixed{18, {8, 8, 8}}}) {
        EXPECT_EQ(bytes[3 * f.index], f.colour.red) << "register " << f.index;
        EXPECT_EQ(bytes[3 * f.index + 1], f.colour.green) << "register " << f.index;
        EXPECT_EQ(bytes[3 * f.index + 2], f.colour.blue) << "register " << f.index;
    }
}

TEST(SmallFont, EveryPrintableCharacterIsDrawnWithinSixColumns) {
    const std::vector<std::uint8_t> bytes = dataFile("scr13_3.bsv");
    ASSERT_EQ(bytes.size(), headerSize + 1538);
    // The table starts at the third data byte.
    const std::uint8_t* table = bytes.data() + headerSize + 2;
    expectPrintableGlyphs(table, 6);
    // Covers all 256 codes, not only the printable ones. Bit 7 is the leftmost column, so the mask
    // 0x03 picks the two rightmost, which must stay empty.
    for (int i = 0; i < 256 * 6; ++i) {
        EXPECT_EQ(table[i] & 0x03, 0) << "code " << i / 6 << " row " << i % 6;
    }
}

TEST(ConsoleFont, EveryPrintableCharacterIsDrawn) {
    expectPrintableGlyphs(ConsoleGlyphs(), 8);
}

TEST(ConsoleFont, CodeSixteenIsATrianglePointingRight) {
    const std::uint8_t* rows = ConsoleGlyphs() + 16 * 8;
    // Every row is one run of ink from the left edge, and the columns grow shorter to the right.
    for (int r = 0; r < 8; ++r) {
        // A run from the left edge leaves clear bits only at the low end, and such a number shares
        // no bit with its successor: 11110000 gives 15, and 15 & 16 is 0. A gap as in 11010000
        // gives 47, and 47 & 48 is 32. The cast drops the high bits that ~ sets after promotion to
        // int.
        const unsigned clear = static_cast<std::uint8_t>(~rows[r]);
        EXPECT_EQ(clear & (clear + 1u), 0u) << "row " << r;
    }
    std::vector<int> heights;
    for (int k = 0; k < 8; ++k) {
        int height = 0;
        // Column k counted from the left is bit 7 - k.
        for (int r = 0; r < 8; ++r) height += (rows[r] >> (7 - k)) & 1;
        if (height > 0) heights.push_back(height);
    }
    ASSERT_GE(heights.size(), 3u);
    EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend()));
    // Equal heights also count as sorted, so this rules out a plain rectangle.
    EXPECT_GT(heights.front(), heights.back());
}

// Each icon, drawn where its button puts it, changes pixels only on the button's face
// (columns 259 to 276, rows 1 to 12 below the button's top) and shows there.
TEST(Icons, EachFitsItsButtonFaceAndShows) {
    const std::vector<std::uint8_t> bytes = dataFile("icons.bsv");
    ASSERT_EQ(bytes.size(), headerSize + 13 * iconBlockSize);
    for (int row = 1; row <= 13; ++row) {
        SCOPED_TRACE("icon " + std::to_string(row));
        const std::size_t block = headerSize + (row - 1) * iconBlockSize;
        const int width = wordAt(bytes, block), height = wordAt(bytes, block + 2);
        ASSERT_GE(width, 1);
        ASSERT_GE(height, 1);
        EXPECT_LE(width, 16);
        EXPECT_LE(height, 10);
        // The separate limits would allow 16 x 10 = 160 pixels, more than a block holds. The
        // assertion also keeps the span passed below inside its block.
        ASSERT_LE(width * height, 128);

        // Every pixel that is not 0 is charged to the current icon, so each round has to start
        // from an empty screen.
        SetDisplayMode(DisplayMode::graphics);
        const int top = 14 * (row - 1);
        // From column 260 and row top + 3, the largest icon reaches column 275 and row top + 12,
        // just inside the face.
        PutImageTransparent(260, top + 3, width, height,
                            {bytes.data() + block + 4, static_cast<std::size_t>(width * height)});
        int shown = 0;
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                const int colour = GetPixel(x, y);
                if (colour == 0) continue;
                EXPECT_TRUE(x >= 259 && x <= 276 && y >= top + 1 && y <= top + 12)
                    << "pixel at " << x << ", " << y;
                // Colour 7 is the face itself, so an icon drawn only in 7 would be invisible on
                // it.
                if (colour != 7) ++shown;
            }
        }
        EXPECT_GT(shown, 0) << "nothing shows on the grey face";
    }
}

// Faulty art stops the generator with the file and line of the fault, and nothing is written.
// The desktop icon is one 32 × 32 picture at every size, each of its pixels a square block: a
// raised button face (light top-left edge, dark bottom-right edge) with the PENCIL's yellow.
TEST(AppIcon, EverySizeIsTheSamePictureInSquareBlocks) {
    const RgbImage picture = ReadPng(std::string(PIXMINT_DATA_DIR) + "/pixmint-32.png");
    ASSERT_EQ(picture.width, 32);
    ASSERT_EQ(picture.height, 32);
    const auto pixel = [](const RgbImage& image, int x, int y) {
        // Pixels are three bytes each, row after row: (1, 2) in a picture 32 wide starts at (2 *
        // 32 + 1) * 3 = 195.
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
        return std::vector<std::uint8_t>(image.rgb.begin() + at, image.rgb.begin() + at + 3);
    };
    const std::vector<std::uint8_t> white = {255, 255, 255}, yellow = {255, 255, 85};
    EXPECT_EQ(pixel(picture, 0, 0), white);
    // The palette has 8 of 63 for this colour, which becomes 32 of 255.
    EXPECT_EQ(pixel(picture, 31, 31), (std::vector<std::uint8_t>{32, 32, 32})) << "colour 18";
    bool pencilShown = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pencilShown |= pixel(picture, x, y) == yellow;
    EXPECT_TRUE(pencilShown);
    for (const int size : {64, 128, 256}) {
        const RgbImage icon =
            ReadPng(std::string(PIXMINT_DATA_DIR) + "/pixmint-" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const int block = size / 32;
        // Counted and reported once, since a wrong file could otherwise fail for each of up to
        // 65536 pixels. At size 256 a block is 8 wide, so (250, 9) is compared with (31, 1).
        int differences = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differences += pixel(icon, x, y) != pixel(picture, x / block, y / block);
        EXPECT_EQ(differences, 0) << size;
    }
}

TEST(Generator, FaultyArtNamesFileAndLineAndWritesNothing) {
    const std::string glyphA = "glyph 'A'\n.###..\n#...#.\n#####.\n#...#.\n#...#.\n......\n";
    std::string icons = "key . 0\nkey # 16\n";
    for (int n = 1; n <= 13; ++n) icons += "icon " + std::to_string(n) + " dot\n.#\n\n";
    const auto rowsOf = [](const std::string& row, int count) {
        std::string rows;
        for (int r = 0; r < count; ++r) rows += row + "\n";
        return rows;
    };
    const std::string iconTwelveAt = "icon 12 dot\n";
    const auto replaceIcon12 = [&](const std::string& rows) {
        std::string art = icons;
        // The search text includes the line end, so the position is the start of the row; the 3
        // characters replaced are ".#" and its line end.
        const std::size_t at = art.find(iconTwelveAt) + iconTwelveAt.size();
        return art.replace(at, 3, rows);
    };
    struct Case {
        std::string font;
        std::string icons;
        std::string message;
    };
    // The first entry is sound art with an empty message. It shows that the shared pieces are
    // accepted, so each later failure comes from its own change. Nine rows of 16 pass the width
    // and height limits and fail only on 144 pixels; that error names the heading line, while the
    // eleventh row of a tall icon is named itself, 37 + 10 = 47.
    const Case cases[] = {
        {glyphA, icons, ""},
        {"glyph 'A'\n.###...\n", icons, "font.txt:2: error: a glyph row has 7 cells, expected 6"},
        {"glyph 'A'\n#\n", icons, "font.txt:2: error: a glyph row has 1 cell, expected 6"},
        {"; comment\nglyph 'A'\n.###..\n#..x#.\n", icons, "font.txt:4: error: unknown cell 'x'"},
        {"glyph 'A'\n.###..\n#...#.\n\n", icons,
         "font.txt:1: error: glyph 'A' has 2 rows, expected 6"},
        {"glyph 'A'\n.###..\n\n", icons, "font.txt:1: error: glyph 'A' has 1 row, expected 6"},
        {glyphA + "......\n", icons, "font.txt:8: error: glyph 'A' has more than 6 rows"},
        {glyphA + "\n" + glyphA, icons, "font.txt:9: error: glyph 'A' is drawn twice"},
        {glyphA, replaceIcon12(".x\n"), "icons.txt:37: error: unknown colour character 'x'"},
        {glyphA, replaceIcon12("#################\n"), "icons.txt:37: error: icon 12 is 17 wide"},
        {glyphA, replaceIcon12(rowsOf(".#", 11)),
         "icons.txt:47: error: icon 12 is more than 10 rows high"},
        {glyphA, replaceIcon12(rowsOf("################", 9)),
         "icons.txt:36: error: icon 12 has 16 x 9 pixels, more than 128"},
        {glyphA, icons.substr(0, icons.find("icon 13")), "icons.txt: error: icon 13 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDirectory directory;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the generator starts.
        std::ofstream("font.txt") << c.font;
        std::ofstream("icons.txt") << c.icons;
        // The quotes keep a program path with spaces in one piece, and 2> collects the error
        // messages in a file for the checks.
        const std::string command =
            std::string("'") + PIXMINT_GENERATOR + "' font.txt icons.txt out 2> messages.txt";
        const int status = std::system(command.c_str());
        const std::string messages = readText("messages.txt");
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << messages;
            EXPECT_EQ(readBytes("out/icons.bsv").size(), headerSize + 13 * iconBlockSize);
            continue;
        }
        // Only zero or not zero is tested, because std::system returns a status whose form depends
        // on the platform.
        EXPECT_NE(status, 0);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        // Not even the output directory may exist after a fault, so the art has to be checked
        // before it is created.
        EXPECT_FALSE(std::filesystem::exists("out"));
    }
}

}  // namespace
