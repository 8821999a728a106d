#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/dispatch/startup.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"

// The test font: every glyph of codes 1 to 255 has ink (bits 7 to 2 only), so drawn text can be
// checked pixel by pixel against this table; code 0 is blank.
const std::array<std::uint8_t, 256 * 6>& testGlyphs();

// Test icons: icon r is an r-wide, 2-high image of colour 20 + r (one pixel in the corner 0).
std::vector<std::uint8_t> testIconData();

// Writes a memory-image file: 0xFD, segment, offset, length, data.
void writeMemoryImage(const std::string& name, const std::vector<std::uint8_t>& data);
void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFile(const std::string& name);

// A run of the whole editor in a fresh current directory holding the data files (the test font,
// the test icons, the default palette as "MAIN.PAL"), with a home and a state folder of its own,
// driven by a scripted host.
//
//     EditorScenario scenario;
//     scenario.host.moveTo(10, 10).press().release();
//     scenario.run();
//     EXPECT_EQ(spriteTable[1].pixels[...], ...);
class EditorScenario {
  public:
    explicit EditorScenario(int pollsPerStep = 12);

    // Starts the editor (as the command line asks, if given) and runs it until the script ends
    // or the program does; gives the exit code when it ended.
    std::optional<int> run(const StartRequest& request = {});

    ScratchHome home;
    TempDirectory directory;
    ScriptedHost host;
};

// The pixel of the framebuffer (the machine's, not what a host shows).
int screenPixel(int x, int y);

// True when the text's glyphs of the test font are drawn at (x, y) in the colour: every ink
// pixel of each glyph has that colour.
bool textDrawnAt(const std::string& text, int x, int y, int colour);
