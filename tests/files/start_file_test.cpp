// A sprite file named on the command line: loaded before the first screen with LOAD's checks.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/core/editor.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

StartRequest startWith(const std::string& file) {
    return {"", file};
}

// The file is handed over at start-up, so no LOAD keys are played. The palette is changed before
// the run because start-up reads it then, and its red entry shows later whether opening the sprite
// file replaced the colours.
TEST(StartFile, AWholeFileOpensStraightIntoTheEditingScreenAsTheLoadedFile) {
    EditorScenario scenario;
    writeFile("ship.SPR", joined({spriteRecord(3, 2, 10), spriteRecord(4, 3, 30)}));
    std::vector<std::uint8_t> palette = readFile("MAIN.PAL");
    // Three bytes per colour, so colour 10 starts at 10 * 3 = 30. 63 is the highest value of a
    // 6-bit colour part.
    palette[30] = 63, palette[31] = 0, palette[32] = 0;  // colour 10 shown red
    writeFile("MAIN.PAL", palette);
    bool firstScreenAtOnce = false;
    // Queued ahead of any key or wait, so it sees the screen as start-up left it.
    scenario.host.then([&] {
        firstScreenAtOnce = machine.mode == DisplayMode::graphics && screenPixel(2, 2) == 10;
    });
    scenario.host.type(".");  // the next sprite: only a loaded file has one
    scenario.run(startWith("ship"));
    EXPECT_TRUE(firstScreenAtOnce) << "no text screen to leave, no key to press";
    EXPECT_EQ(editor.spriteCount, 2);
    EXPECT_TRUE(editor.fileLoaded);
    EXPECT_EQ(editor.spriteFileName, "SHIP.SPR");
    // The path keeps the spelling found on disk, while spriteFileName above is the typed name in
    // capitals with the extension.
    EXPECT_EQ(editor.spriteFilePath, "ship.SPR");
    EXPECT_EQ(editor.currentSprite, 2);
    EXPECT_EQ(GetColorRegister(10), (Rgb6{63, 0, 0})) << "the start-up palette stays";
}

// The key that ends a message is not run as a command: "q" would end the editor.
TEST(StartFile, AMissingOrDamagedFileIsReportedAndTheEditorStartsWithWhatItCouldLoad) {
    // cut.spr holds a whole 2 x 2 record in its first 8 bytes, then a 3 x 3 header with one pixel
    // of nine, and the second sprite still counts. ship.png has no bytes here because the loop
    // writes it with writePngPicture.
    const struct {
        const char* name;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: no such file
        const char* report;
        int spriteCount;
    } cases[] = {
        {"gone.spr", std::nullopt, "This file does not exist.", 0},
        {"huge.spr", spriteRecord(91, 91, 0), "Sprite 1 has a negative size or more than 8192", 0},
        {"cut.spr", {{2, 0, 2, 0, 1, 2, 3, 4, 3, 0, 3, 0, 5}}, "The file ends inside sprite 2", 2},
        {"ship.png", std::nullopt, "pixmint-convert import ship.png SHIP.SPR", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScenario scenario;
        if (c.bytes) writeFile(c.name, *c.bytes);
        if (std::string(c.name).ends_with(".png")) writePngPicture(c.name);
        std::string screen;
        bool waited = false;
        scenario.host.wait(20).then([&] {
            screen = VisibleTextRows();
            waited = machine.mode == DisplayMode::text;
        });
        // "q" ends the message, and the wait after it gives the editor time to act on the key if
        // it were wrongly passed on. run() then returns no exit code, since nothing ended the
        // editor.
        scenario.host.type("q").wait(20);
        EXPECT_EQ(scenario.run(startWith(c.name)), std::nullopt) << "the editor goes on";
        EXPECT_TRUE(waited);
        // Position 0 means the prompt with the name is the first thing on the screen, with no file
        // list or question above it as LOAD shows.
        EXPECT_EQ(screen.find(std::string("\x10 ") + c.name + "\n"), 0u) << screen;
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        // (VisibleTextRows leaves the empty rows out.)
        EXPECT_NE(screen.find(c.spriteCount == 0 ? "The editor starts with a blank sprite.\n"
                                                   "Press any key to continue.."
                                                 : "Press any key to continue.."),
                  std::string::npos);
        EXPECT_EQ(machine.mode, DisplayMode::graphics);
        EXPECT_EQ(screenPixel(258, 0), 18) << "the editing screen";
        EXPECT_EQ(editor.spriteCount, c.spriteCount);
        // Even a file that was cut short counts as loaded, as long as it gave at least one sprite.
        EXPECT_EQ(editor.fileLoaded, c.spriteCount > 0);
        if (c.spriteCount == 0) {
            EXPECT_EQ(spriteTable[1].width, 12) << "the start sprite";
        }
    }
}

}  // namespace
