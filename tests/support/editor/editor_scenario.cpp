/*
 * Generates small data files, runs the editor on them under a scripted host, and reads the result
 * back from the machine's framebuffer. The constructor resets the machine and writes the files
 * with relative names, which works because the member directory has already become the current one
 * by then. The same glyph table goes into the font file and into the text check, so the two can't
 * drift apart.
 */
#include "tests/support/editor/editor_scenario.h"

#include <fstream>
#include <iterator>

#include "editor/dispatch/startup.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/machine.h"
#include "platform/values/vga_palette.h"

const std::array<std::uint8_t, 256 * 6>& testGlyphs() {
    static const std::array<std::uint8_t, 256 * 6> glyphs = [] {
        std::array<std::uint8_t, 256 * 6> table{};
        for (int c = 1; c < 256; ++c) {
            for (int r = 0; r < 6; ++r) {
                // For c = 65 and r = 0 this is 2405 % 63 + 1 = 12, stored as 48; the shift moves
                // the six bits to the left end of the byte, where textDrawnAt looks for them.
                const int bits = (c * 37 + r * 11) % 63 + 1;  // 1 to 63: never blank
                table[c * 6 + r] = static_cast<std::uint8_t>(bits << 2);
            }
        }
        return table;
    }();
    return glyphs;
}

std::vector<std::uint8_t> testIconData() {
    std::vector<std::uint8_t> data(13 * 132, 0);
    for (int r = 1; r <= 13; ++r) {
        std::uint8_t* block = data.data() + 132 * (r - 1);
        block[0] = static_cast<std::uint8_t>(r);
        block[2] = 2;
        // Starting at 1 leaves the first pixel 0. For r = 3, bytes 5 to 9 of the block become 23:
        // five of the six pixels of a 3 × 2 image whose pixels begin at byte 4.
        for (int i = 1; i < 2 * r; ++i) block[4 + i] = static_cast<std::uint8_t>(20 + r);
    }
    return data;
}

void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeMemoryImage(const std::string& name, const std::vector<std::uint8_t>& data) {
    // The length goes low byte first: the font's 1538 bytes are stored as 0x02, 0x06. Two bytes
    // hold at most 65535, so the data must not be longer.
    std::vector<std::uint8_t> bytes = {0xFD,
                                       0x00,
                                       0xA0,
                                       0x00,
                                       0x00,
                                       static_cast<std::uint8_t>(data.size() & 0xFF),
                                       static_cast<std::uint8_t>(data.size() >> 8)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    writeFile(name, bytes);
}

EditorScenario::EditorScenario(int pollsPerStep) : host(pollsPerStep) {
    ResetMachine();
    std::vector<std::uint8_t> font = {0, 0};
    font.insert(font.end(), testGlyphs().begin(), testGlyphs().end());
    writeMemoryImage("scr13_3.bsv", font);
    writeMemoryImage("icons.bsv", testIconData());
    std::vector<std::uint8_t> palette;
    for (const Rgb6& colour : DefaultVgaPalette()) {
        palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    }
    writeFile("MAIN.PAL", palette);
}

std::optional<int> EditorScenario::run(const StartRequest& request) {
    return host.run([&] { startEditor(request); });
}

int screenPixel(int x, int y) {
    return machine.framebuffer[y * screenWidth + x];
}

// Pixels without ink are not looked at, so the background may hold anything, and empty text
// passes. The whole text must lie on the screen, as nothing is clipped here.
bool textDrawnAt(const std::string& text, int x, int y, int colour) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto code = static_cast<unsigned char>(text[k]);
        for (int r = 0; r < 6; ++r) {
            for (int b = 0; b < 6; ++b) {
                if ((testGlyphs()[code * 6 + r] & (0x80 >> b)) &&
                    screenPixel(x + static_cast<int>(k) * 6 + b, y + r) != colour) {
                    return false;
                }
            }
        }
    }
    return true;
}
