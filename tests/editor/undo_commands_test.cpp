/*
 * Plays mouse and key input into the running editor and checks that an action becomes exactly one
 * undo step, and a cancelled one none. An Action queues its input on the ScriptedHost; nothing
 * happens until scenario.run() plays the queue. Steps queued with then() in between take
 * EditorSnapshots of the sprites, file names and colour registers, which are compared after the
 * run. Input positions are screen pixels, so the tests depend on the layout of the tool box, menus
 * and dialogues.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "editor/core/editor.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

// What an undo step may touch.
struct EditorSnapshot {
    SpriteTable slots;
    int spriteCount = 0;
    bool fileLoaded = false;
    std::string spriteFileName;
    std::string spriteFilePath;
    std::array<Rgb6, 256> registers{};
    std::string paletteFileName;

    // The values follow the order of the members above, and they are copies, so later editing does
    // not alter a snapshot.
    static EditorSnapshot take() {
        return {spriteTable,           editor.spriteCount,    editor.fileLoaded,
                editor.spriteFileName, editor.spriteFilePath, machine.colourRegisters,
                editor.paletteFileName};
    }
    bool operator==(const EditorSnapshot& other) const {
        for (int n = 1; n <= spriteSlots; ++n) {
            // A sprite is its size and the first width × height bytes of its room.
            const SpriteImage &a = slots[n], &b = other.slots[n];
            if (a.width != b.width || a.height != b.height) return false;
            // A product below 0 would make the end of the range lie before its start, so a
            // negative size counts as no pixels.
            const auto used = static_cast<std::ptrdiff_t>(std::max(a.width * a.height, 0));
            if (!std::equal(a.pixels.begin(), a.pixels.begin() + used, b.pixels.begin()))
                return false;
        }
        return spriteCount == other.spriteCount && fileLoaded == other.fileLoaded &&
               spriteFileName == other.spriteFileName && spriteFilePath == other.spriteFilePath &&
               registers == other.registers && paletteFileName == other.paletteFileName;
    }
};

ScriptedHost& undoKey(ScriptedHost& host) {
    return host.tapKey(44, 26, 12);
}  // Ctrl+Z
ScriptedHost& redoKey(ScriptedHost& host) {
    return host.tapKey(21, 25, 12);
}  // Ctrl+Y

// The fixed seed gives the same picture on each run. Its colours are 0 to 15, so colour 200, which
// the f and x keys bring in, is new to the sprite, and a scroll or mirror has something to move.
void patternSprite() {
    std::mt19937 random(7);
    for (auto& pixel : spriteTable[1].pixels) pixel = static_cast<std::uint8_t>(random() % 16);
}

ScriptedHost& selectCells(ScriptedHost& host) {
    // Tool-box rows are 14 pixels high: row 5 starts at 14 × 4 = 56, and 5 more lands inside it.
    host.click(265, 14 * 4 + 5);  // SELECT AREA
    return host.moveTo(cellX(2), cellY(2)).press().moveTo(cellX(5), cellY(4)).release();
}

struct Action {
    const char* name;
    std::function<void(ScriptedHost&)> perform;
};

const Action actions[] = {
    {"pencil stroke",
     [](ScriptedHost& h) {
         // Several moves with the button held, across two straight runs of cells, still have to
         // count as one step.
         h.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(3), cellY(1)).moveTo(cellX(3), cellY(5));
         h.release();
     }},
    {"space bar cell", [](ScriptedHost& h) { h.moveTo(cellX(4), cellY(4)).type(" "); }},
    {"line drag",
     [](ScriptedHost& h) {
         h.click(265, 19);  // LINE
         h.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(9), cellY(6)).release();
     }},
    {"paste",
     [](ScriptedHost& h) {
         // Selecting and copying must add no step of their own, because the caller expects a count
         // of 1 after the placing click.
         selectCells(h);
         h.click(105, 195).click(115, 166);  // EDIT, COPY
         h.click(105, 195).click(115, 158);  // EDIT, PASTE
         h.moveTo(cellX(7), cellY(6)).press().release();
     }},
    {"scroll right button", [](ScriptedHost& h) { h.click(265, 14 * 8 + 5); }},
    {"rotate right button", [](ScriptedHost& h) { h.click(265, 14 * 5 + 5); }},
    {"mirror button", [](ScriptedHost& h) { h.click(265, 14 * 11 + 5); }},
    {"fill sprite", [](ScriptedHost& h) { h.click(40, 195).click(50, 135); }},
    {"c key", [](ScriptedHost& h) { h.type("c"); }},
    {"f key",
     [](ScriptedHost& h) {
         h.click(311, 34);  // colour 200, which the pattern does not have
         h.moveTo(cellX(4), cellY(4)).type("f");
     }},
    {"x key", [](ScriptedHost& h) { h.type("x").type("3").enter().type("200").enter(); }},
    {"delete",
     [](ScriptedHost& h) {
         selectCells(h);
         h.click(105, 195).click(115, 174);  // EDIT, DELETE
     }},
    {"new", [](ScriptedHost& h) { h.type("n"); }},
    {"set sprite size",
     [](ScriptedHost& h) {
         h.click(40, 195).click(50, 151);  // DRAW, SET SPRITE SIZE
         h.click(80, 50).click(100, 141);  // 6 × 6, OK
     }},
    {"load", [](ScriptedHost& h) { h.type("l").type("three").enter().type("z"); }},
    {"load palette", [](ScriptedHost& h) { h.type("p").type("dark").enter(); }},
    {"palette colour",
     [](ScriptedHost& h) {
         h.click(285, 33, 2);               // the colour editor on register 40
         h.click(130, 60).click(100, 141);  // green to 63, OK
     }},
};

TEST(UndoCommands, EveryActionIsOneStepThatUndoAndRedoTakeBackAndDoAgain) {
    for (const Action& action : actions) {
        EditorScenario scenario;
        // Three records of width, height and pixels, the sizes as words with the low byte first: 2
        // × 1 with 5 and 6, 1 × 1 with 9, and 1 × 2 with 4 and 4.
        writeFile("THREE.SPR", {2, 0, 1, 0, 5, 6, 1, 0, 1, 0, 9, 1, 0, 2, 0, 4, 4});
        writeFile("DARK.PAL", std::vector<std::uint8_t>(768, 5));
        EditorSnapshot before, after, undone, redone;
        // The pattern is written from inside the script, once the editor has started, and directly
        // to the table, so it leaves no undo step. The snapshot follows it at once, before the
        // action's input.
        scenario.host.then([&] {
            patternSprite();
            before = EditorSnapshot::take();
        });
        action.perform(scenario.host);
        scenario.host.wait(30).then([&] {
            after = EditorSnapshot::take();
            EXPECT_EQ(undoStepCount(), 1u) << action.name;
        });
        undoKey(scenario.host).then([&] { undone = EditorSnapshot::take(); });
        redoKey(scenario.host).then([&] { redone = EditorSnapshot::take(); });
        scenario.run();
        // An action that did nothing would satisfy the two comparisons below, so a real difference
        // is required first.
        EXPECT_FALSE(after == before) << action.name << " changed nothing";
        EXPECT_TRUE(undone == before) << action.name;
        EXPECT_TRUE(redone == after) << action.name;
    }
}

TEST(UndoCommands, CancelledActionsRecordNothing) {
    const Action cancels[] = {
        {"drag cancelled by Esc",
         [](ScriptedHost& h) {
             h.click(265, 19);
             h.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(6), cellY(6)).escape().release();
         }},
        {"drag cancelled by the right button",
         [](ScriptedHost& h) {
             h.click(265, 47);  // FILLED BOX
             // Pressing button 2, the right one, while the left is still held cancels the drag, so
             // the release that follows has nothing left to draw.
             h.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(6), cellY(6)).press(2).release();
         }},
        {"paste cancelled",
         [](ScriptedHost& h) {
             selectCells(h);
             h.click(105, 195).click(115, 166);
             h.click(105, 195).click(115, 158);
             h.moveTo(cellX(7), cellY(6)).escape();
         }},
        {"size dialog cancelled",
         [](ScriptedHost& h) { h.click(40, 195).click(50, 151).click(80, 50).click(150, 141); }},
        {"colour editor cancelled",
         [](ScriptedHost& h) { h.click(285, 33, 2).click(130, 60).click(150, 141); }},
    };
    for (const Action& action : cancels) {
        EditorScenario scenario;
        scenario.host.then(patternSprite);
        action.perform(scenario.host);
        scenario.host.wait(30);
        scenario.run();
        EXPECT_EQ(undoStepCount(), 0u) << action.name;
    }
}

TEST(UndoCommands, UndoInAnotherSpriteShowsThatSpriteWithItsSize) {
    EditorScenario scenario;
    // The third record claims 64 × 20 pixels but has none in the file; it still loads, filled with
    // zeros, and its width makes the cell size 4 (64 × 4 = 256).
    writeFile("THREE.SPR", {2, 0, 1, 0, 5, 6, 1, 0, 1, 0, 9, 64, 0, 20, 0});
    scenario.host.type("l").type("three").enter().type("z");
    scenario.host.type(".").moveTo(cellX(0), cellY(0)).type(" ");  // sprite 2: its one pixel
    scenario.host.type(".");                                       // on to sprite 3
    scenario.host.then([] {
        EXPECT_EQ(editor.currentSprite, 3);
        EXPECT_EQ(editor.cellWidth, 4);
    });
    // Sprite 3 is showing, but the last step belongs to sprite 2, where the space bar painted over
    // the 9.
    undoKey(scenario.host);
    scenario.run();
    EXPECT_EQ(editor.currentSprite, 2);
    EXPECT_EQ(editor.spriteWidth, 1);
    EXPECT_EQ(editor.cellWidth, 6);
    EXPECT_EQ(spriteTable[2].pixels[0], 9);
}

TEST(UndoCommands, UndoingASizeChangeRestoresWidthHeightAndCellSize) {
    EditorScenario scenario;
    scenario.host.click(40, 195).click(50, 151).click(138, 108).click(100, 141);  // 64 × 64
    scenario.host.then([] { EXPECT_EQ(editor.cellWidth, 2); });
    undoKey(scenario.host);
    scenario.run();
    EXPECT_EQ(editor.spriteWidth, 12);
    EXPECT_EQ(editor.spriteHeight, 12);
    EXPECT_EQ(editor.cellWidth, 6);
    EXPECT_EQ(spriteTable[1].width, 12);
}

}  // namespace
