// Shows the drawn data as the screen will: the 6 × 6 font in black on a grey panel, the console
// font in white on black, and the tool box with its 13 icons at their place, enlarged to a PNG.
//
//     preview_data DATA_DIRECTORY OUTPUT.png [SCALE]
//
// reads "scr13_3.bsv" and "icons.bsv" from the data directory (the build's data/).

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/icon_file.h"
#include "platform/machine/console_font.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/pictures/screen_image.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int headerSize = 7;

// The data part of a memory-image file.
std::vector<std::uint8_t> readMemoryImage(const std::string& path) {
    // A file that cannot be opened yields no bytes, so it ends in the size test below with the
    // same message as one that is too short. The header's mark and length are skipped unread.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < headerSize) {
        throw std::runtime_error(path + ": not a memory-image file");
    }
    return {bytes.begin() + headerSize, bytes.end()};
}

void drawGlyphRows(int firstCode, int lastCode, int x, int y, int pitch, int perLine, int colour) {
    for (int code = firstCode; code <= lastCode; ++code) {
        const int k = code - firstCode;
        DrawGlyph(code, x + (k % perLine) * pitch, y + (k / perLine) * pitch, colour);
    }
}

void drawSmallFont(const std::uint8_t* glyphTable) {
    // The table is indexed by character code from 0, so the caller must pass the address behind
    // the store's two leading bytes. The font stays selected for the text and buttons below until
    // drawConsoleFont changes it.
    SetFont(6, 6, glyphTable);
    DrawFrame(0, 0, 255, 95, raised);
    drawGlyphRows(32, 126, 4, 4, 7, 32, 0);
    // clang-format off
    const std::string_view samples[] = {
        "FILE DRAW TOOLS EDIT OPTIONS  PALET INFO",
        "HIDE GRID SHOW SOLIDS SHOW MOUSE LOCATION",
        "Error : can't find all data files !",
        "WIDTH ? 12  HEIGHT : 64  <  >  {1,2} [3]",
        "0123456789 +-*/=%#$&@ \"quoted\" ~^_|\\`",
        "Pack my box with five dozen liquor jugs.",
        "Sphinx of black quartz, judge my vow!",
    };
    // clang-format on
    int y = 36;
    // The seven samples stand at y = 36 to 84, 8 apart, which leaves 2 free rows between the
    // 6-pixel glyphs and keeps the last one inside the panel ending at row 95.
    for (std::string_view text : samples) {
        DrawText(text, 4, y, 0);
        y += 8;
    }
    DrawFrame(0, 190, 319, 9, raised);
    // The buttons on the left are spaced by 6 pixels a letter plus 7: after "FILE" at 0 comes 4 *
    // 6 + 7 = 31, and after "TOOLS" at 62 comes 62 + 37 = 99.
    DrawButton(0, 190, "FILE", raised);
    DrawButton(31, 190, "DRAW", pressed);
    DrawButton(62, 190, "TOOLS", raised);
    DrawButton(99, 190, "EDIT", raised);
    DrawButton(130, 190, "OPTIONS", raised);
    DrawButton(275, 190, "<", raised);
    DrawButton(307, 190, ">", raised);
}

void drawConsoleFont() {
    SetFont(8, 8, ConsoleGlyphs());
    // The 95 characters fill three lines of 8 pixels, rows 100 to 123, so the samples can start at
    // 124, below the small font's panel.
    drawGlyphRows(32, 126, 0, 100, 8, 32, 15);
    DrawGlyph(16, 0, 124, 15);
    DrawText("Sprite file name? ship.spr_", 16, 124, 15);
    DrawText("dir *.spr /b -> (x) [y] {z}", 0, 132, 15);
    DrawText("jumpy quiz: 42% @ $7 & #9!", 0, 140, 15);
}

// Reads the blocks through a plain pointer, so main must have made sure that all 13 are there.
// Frames are 14 pixels apart, the last at y = 168, and the first is shown pressed.
void drawToolBox(const std::vector<std::uint8_t>& icons) {
    for (int row = 1; row <= 13; ++row) {
        const int y = 14 * (row - 1);
        DrawFrame(258, y, 19, 13, row == 1 ? pressed : raised);
        const std::uint8_t* block = icons.data() + (row - 1) * iconRecordSize;
        // Both sizes are stored low byte first, as putWord in the generator writes them; the
        // pixels follow from byte 4, row by row.
        const int width = block[0] | block[1] << 8;
        const int height = block[2] | block[3] << 8;
        PutImageTransparent(260, y + 3, width, height,
                            {block + 4, static_cast<std::size_t>(width * height)});
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: " << argv[0] << " DATA_DIRECTORY OUTPUT.png [SCALE]\n";
        return 2;
    }
    int scale = 4;
    // If the text does not start with a number, from_chars leaves the scale at 4. A value below 1
    // is accepted here and raised to 1 when the picture is scaled.
    if (argc == 4) std::from_chars(argv[3], argv[3] + std::string_view(argv[3]).size(), scale);
    try {
        const std::string directory = argv[1];
        const std::vector<std::uint8_t> glyphStore = readMemoryImage(directory + "/scr13_3.bsv");
        const std::vector<std::uint8_t> icons = readMemoryImage(directory + "/icons.bsv");
        // The least sizes are 1538 bytes for the glyph store and one full record for each icon.
        // This must come before any drawing, because the functions below index the data without
        // checks of their own.
        if (glyphStore.size() < 2 + 256 * 6 ||
            icons.size() < static_cast<std::size_t>(iconCount * iconRecordSize)) {
            throw std::runtime_error("the data files are too short");
        }
        SetDisplayMode(DisplayMode::graphics);
        drawSmallFont(glyphStore.data() + 2);
        drawConsoleFont();
        drawToolBox(icons);
        WritePng(argv[2], ScaledImage(RenderScreen(), scale < 1 ? 1 : scale));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
