/*
 * Plays scripted mouse and key input into the editor and checks what its menus and command keys do
 * to the screen, the editor's state and the files on disk. A test queues its input on
 * scenario.host, puts checks that belong between two inputs into then(), and calls run() to play
 * the script, so checks after run() see the final state. Screen checks read pixels and text at
 * fixed places, which the helpers work out from a menu's corner and an entry number counted from
 * 1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// Entry k of a menu whose top left corner is (x, y): its text starts at (x + 5, y + 4 + 8(k − 1)).
int entryTextY(int menuY, int k) {
    // In the OPTIONS menu at y 153, entry 1 has its text at 157 and entry 4 at 181; callers add 2
    // to put the pointer inside the row.
    return menuY + 4 + 8 * (k - 1);
}

// Entry k of the menu at (x, y) shows the text on the menu face.
bool entryShown(const std::string& text, int menuX, int menuY, int k) {
    const int y = entryTextY(menuY, k);
    return screenPixel(menuX + 4, y) == 7 && textDrawnAt(text, menuX + 5, y, 0);
}

// Opens the OPTIONS menu (button x 131 to 177, menu at (140, 153)) and chooses entry k.
ScriptedHost& chooseOption(ScriptedHost& host, int k) {
    // The first click leaves the menu open; the second press and release pick the entry. Entry 2
    // is hit at y 153 + 4 + 8 + 2 = 167.
    return host.click(150, 195).moveTo(160, entryTextY(153, k) + 2).press().release();
}

TEST(MenuCommands, OptionsMenuNamesTheChangesAndSaveOptionsWritesTheWords) {
    EditorScenario scenario;
    // Three 16-bit words, low byte first: grid on, solids off, mouse location on. An entry names
    // the change it would make, so the menu offers HIDE, SHOW and HIDE.
    writeFile("PIXMINT.CFG", {1, 0, 0, 0, 1, 0});
    scenario.host.click(150, 195).then([] {
        EXPECT_TRUE(entryShown("HIDE GRID", 140, 153, 1));
        EXPECT_TRUE(entryShown("SHOW SOLIDS", 140, 153, 2));
        EXPECT_TRUE(entryShown("HIDE MOUSE LOCATION", 140, 153, 3));
        EXPECT_TRUE(entryShown("SAVE OPTIONS", 140, 153, 4));
    });
    scenario.host.escape().wait(20);
    chooseOption(scenario.host, 2).wait(20);
    // The save comes after solids are switched on but before the grid is hidden, so only the
    // middle word changes and the file keeps 1 for the grid.
    chooseOption(scenario.host, 4).wait(20).then([] {
        EXPECT_EQ(readFile("PIXMINT.CFG"), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
    });
    chooseOption(scenario.host, 1).wait(20).then([] {
        EXPECT_EQ(screenPixel(6, 3), 0) << "grid lines gone";
    });
    scenario.host.click(150, 195).then([] {
        EXPECT_TRUE(entryShown("SHOW GRID", 140, 153, 1));
        EXPECT_TRUE(entryShown("SHOW OUTLINES ONLY", 140, 153, 2));
    });
    scenario.host.escape().wait(20);
    scenario.run();
    EXPECT_EQ(editor.showGrid, 0);
    EXPECT_EQ(editor.showSolids, 1);
    EXPECT_EQ(editor.showMouseLocation, 1);
}

TEST(MenuCommands, SaveOptionsFailureIsReportedAndTheEditorGoesOn) {
    EditorScenario scenario;
    // A directory under the file's name makes opening it for writing fail, even for root.
    scenario.host.then([] {
        fs::remove("PIXMINT.CFG");
        fs::create_directory("PIXMINT.CFG");
    });
    chooseOption(scenario.host, 1).wait(20);
    chooseOption(scenario.host, 4).then([] {
        EXPECT_FALSE(menuBarShown()) << "the report over a cleared screen waits for a key";
        if (graphicsTextReadable()) {
            EXPECT_NE(graphicsScreenText().find("The options were not saved."), std::string::npos);
        }
    });
    // The report holds the screen until this key; a hide counter of 0 means that hiding and
    // showing the mouse are balanced again.
    scenario.host.type("z").wait(30).then([] {
        EXPECT_TRUE(menuBarShown()) << "redrawn after the key";
        EXPECT_EQ(machine.mouse.hideCounter, 0);
    });
    scenario.host.type("q");
    EXPECT_EQ(scenario.run(), 0) << "ended by q, not by a failure";
    EXPECT_EQ(editor.showGrid, 1);
    EXPECT_TRUE(fs::is_directory("PIXMINT.CFG"));
}

TEST(MenuCommands, SpriteKeysGoRoundThreeLoadedSprites) {
    // Sprite 1 is current after loading, so one step back wraps to 3, while two steps forward
    // reach 3 without wrapping.
    const struct {
        std::string keys;
        int shown;
    } cases[] = {{",", 3}, {",.", 1}, {"<", 3}, {"<>", 1}, {".", 2}, {"..", 3}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        // Sprite k is k + 1 pixels wide and starts with colour 10k, so width and pixel both
        // identify it: sprite 3 gives 4 and 30.
        writeFile("THREE.SPR",
                  joined({spriteRecord(2, 2, 10), spriteRecord(3, 3, 20), spriteRecord(4, 4, 30)}));
        loadByKey(scenario.host, "three");
        scenario.host.type(c.keys).wait(20);
        scenario.run();
        EXPECT_EQ(editor.currentSprite, c.shown) << c.keys;
        EXPECT_EQ(editor.spriteWidth, c.shown + 1);
        EXPECT_EQ(screenPixel(1, 1), 10 * c.shown) << "its grid drawn";
    }
}

TEST(MenuCommands, SpriteKeysDoNothingWithoutALoadedFile) {
    EditorScenario scenario;
    scenario.host.type(",.<>").wait(20);
    scenario.run();
    EXPECT_EQ(editor.currentSprite, 1);
}

TEST(MenuCommands, UpperCaseNewOnALoadedTwentyByTenSpriteAndSaveThenAsksForAName) {
    EditorScenario scenario;
    const auto wide = spriteRecord(20, 10, 100);
    writeFile("TWO.SPR", joined({spriteRecord(5, 5, 1), wide}));
    loadByKey(scenario.host, "two");
    // The full stop first moves to sprite 2; N then keeps that sprite's 20 by 10 size for the
    // blank sprite 1 and forgets the loaded file.
    scenario.host.type(".N").wait(20).then([] {
        EXPECT_EQ(editor.spriteCount, 1);
        EXPECT_EQ(editor.currentSprite, 1);
        EXPECT_FALSE(editor.fileLoaded);
        EXPECT_EQ(spriteTable[1].width, 20);
        EXPECT_EQ(spriteTable[1].height, 10);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(spriteTable[1].pixels[i], 0);
        EXPECT_EQ(spriteTable[2].pixels[0], 100) << "other slots stay";
        EXPECT_EQ(screenPixel(300, 195), 7) << "no navigation buttons";
        EXPECT_EQ(screenPixel(114, 3), 0) << "the blank 20-wide grid";
    });
    scenario.host.type("s").then([] {
        EXPECT_EQ(machine.mode, DisplayMode::text);
        EXPECT_EQ(textRow(1), "In which file do you wish to save the sprite(s) ?  [.SPR]");
    });
    scenario.host.enter().type("z");
    scenario.run();
}

TEST(MenuCommands, SpaceOpensDrawButNotFile) {
    EditorScenario scenario;
    scenario.host.moveTo(10, 195).type(" ").wait(20).then(
        [] { EXPECT_FALSE(entryShown("NEW", 10, 153, 1)) << "no FILE menu"; });
    scenario.host.moveTo(45, 195).type(" ").then([] {
        EXPECT_TRUE(entryShown("FILL SPRITE", 40, 129, 1));
        EXPECT_TRUE(entryShown("SAVE PALETTE", 40, 129, 7));
    });
    scenario.host.escape().wait(20).then(
        [] { EXPECT_FALSE(entryShown("FILL SPRITE", 40, 129, 1)) << "redrawn"; });
    scenario.host.click(10, 195).then([] {
        EXPECT_TRUE(entryShown("NEW", 10, 153, 1)) << "FILE opens on a click";
        EXPECT_TRUE(entryShown("EXIT", 10, 153, 4));
    });
    scenario.host.escape().wait(20);
    scenario.run();
}

TEST(MenuCommands, ToolsMenuClosedWithoutAChoiceKeepsTheToolAndRedraws) {
    EditorScenario scenario;
    scenario.host.click(80, 195).then([] { EXPECT_TRUE(entryShown("SELECT AREA", 71, 145, 5)); });
    scenario.host.escape().wait(20).then([] {
        EXPECT_EQ(editor.currentTool, pencilTool);
        EXPECT_FALSE(entryShown("SELECT AREA", 71, 145, 5));
        EXPECT_EQ(screenPixel(258, 0), 18) << "PENCIL still pressed";
    });
    scenario.host.click(80, 195).moveTo(90, entryTextY(145, 3) + 2).press().release().wait(20);
    scenario.run();
    EXPECT_EQ(editor.currentTool, emptyBoxTool);
}

TEST(MenuCommands, ColourChangeAsksAgainForNumbersThatAreNotWhole16BitNumbers) {
    EditorScenario scenario;
    // c fills the sprite with colour 1, and x asks for the old and the new colour. abc, 70000
    // (above 65535) and 1.5 are refused until 1 is accepted, then x9 until 9.
    scenario.host.type("c").type("x").type("abc\r70000\r1.5\r1\r").type("x9\r9\r").wait(20);
    scenario.run();
    for (int i = 0; i < 144; ++i) ASSERT_EQ(spriteTable[1].pixels[i], 9) << i;
}

TEST(MenuCommands, ColourChangeIsLeftByEscOrAnEmptyAnswerAtEitherPrompt) {
    // The first three leave at the first prompt, the next two at the second after 1 was accepted;
    // in the last, Esc drops the digits already typed.
    for (const char* answers : {"\x1b", "\r", "  \r", "1\r\x1b", "1\r\r", "12\x1b"}) {
        EditorScenario scenario;
        scenario.host.type("c").type("x").type(answers).wait(20).then([&] {
            EXPECT_EQ(screenPixel(258, 0), 18) << "the editing screen is back after " << answers;
        });
        scenario.run();
        for (int i = 0; i < 144; ++i) ASSERT_EQ(spriteTable[1].pixels[i], 1) << answers;
    }
}

}  // namespace
