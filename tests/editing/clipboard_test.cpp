/*
 * Checks copy, paste, delete and clear of a rectangular selection against expected images built
 * independently in memory. The first group queues mouse and menu steps on a scripted host: nothing
 * happens until `scenario.run()`, so values needed from the middle of a run are captured by `then`
 * callbacks into locals and asserted afterwards. The second group uses a fixture, sets
 * `editor.selection` directly and calls `copySelection` or `deleteSelection` at once. Both work on
 * the global `spriteTable`, `clipboard` and `editor`.
 */
#include <gtest/gtest.h>

#include <string>

#include "editing/selection.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// The image with the w × h rectangle of source from (sx, sy) laid at (px, py), cut to the image.
SpriteImage laid(SpriteImage image, const SpriteImage& source, int sx, int sy, int w, int h, int px,
                 int py) {
    // Cuts at the right and bottom edges but not at the left or top, so px and py must not be
    // negative. A 5 × 5 piece laid at (9, 10) on a 12 × 12 image writes columns 9 to 11 of rows 10
    // and 11.
    for (int j = 0; j < h && py + j < image.height; ++j) {
        for (int i = 0; i < w && px + i < image.width; ++i)
            setPixelOf(image, px + i, py + j, pixelOf(source, sx + i, sy + j));
    }
    return image;
}

// An editor whose sprite 1 is the given image, with SELECT AREA chosen and the cells (x1, y1)
// to (x2, y2) selected.
struct ClipboardScenario {
    // The constructor just queues the steps; the caller adds its own and then runs the scenario.
    ClipboardScenario(const SpriteImage& sprite, int x1, int y1, int x2, int y2) {
        // Captured by value, because the callback runs after the constructor has returned.
        host.then([sprite] {
            spriteTable[1] = sprite;
            drawGrid();
        });
        clickToolRow(host, selectAreaTool);
        host.moveTo(cellX(x1), cellY(y1)).press().moveTo(cellX(x2), cellY(y2)).release();
    }
    EditorScenario scenario;
    // Refers into `scenario`, which therefore has to be declared, and so constructed, before it.
    ScriptedHost& host = scenario.host;
};

// The selection is made in sprite 1, but the copy is chosen while sprite 2 is current. This tells
// a copy from the selection's own sprite apart from a copy of the current one.
TEST(Clipboard, CopyInSpriteOneAfterChangingToSpriteTwoPastesSpriteOnesPixels) {
    const SpriteImage one = randomSprite(12, 12, 1), two = randomSprite(10, 8, 2);
    ClipboardScenario s(one, 2, 2, 4, 3);
    s.host.then([two] {
        spriteTable[2] = two;
        editor.spriteCount = 2;
        editor.fileLoaded = true;
    });
    s.host.type(".");
    int currentAtCopy = 0;
    s.host.then([&] { currentAtCopy = editor.currentSprite; });
    // Edit entry 2 is COPY and entry 1 is PASTE; further down, 3 is DELETE and 4 is CLEAR
    // CLIPBOARD.
    chooseEditEntry(s.host, 2);
    chooseEditEntry(s.host, 1);
    s.host.moveTo(cellX(5), cellY(6)).press().release();
    s.scenario.run();
    EXPECT_EQ(currentAtCopy, 2);
    // Both corners of a selection belong to it: columns 2 to 4 and rows 2 to 3 give 3 × 2.
    ASSERT_EQ(clipboard.width, 3);
    ASSERT_EQ(clipboard.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelOf(clipboard, x, y), pixelOf(one, 2 + x, 2 + y)) << x << "," << y;
    }
    EXPECT_TRUE(sameImage(spriteTable[1], one));
    EXPECT_TRUE(sameImage(spriteTable[2], laid(two, one, 2, 2, 3, 2, 5, 6)));
    // The confirming click was not taken for a new selection by the next pass.
    EXPECT_EQ(editor.selection.sprite, 1);
    EXPECT_EQ(editor.selection.firstColumn, 2);
    EXPECT_EQ(errorTones(s.host), 0);
}

TEST(Clipboard, PasteFollowsThePointerAndEndsByItsClickOrEsc) {
    const SpriteImage sprite = randomSprite(12, 12, 3);
    const struct {
        std::string name;
        int buttons;  // 0: Esc
        bool kept;
    } endings[] = {
        {"left click", 1, true},
        {"middle click", 4, true},
        {"right click", 2, false},
        {"Esc", 0, false},
    };
    for (const auto& ending : endings) {
        ClipboardScenario s(sprite, 1, 1, 4, 3);
        chooseEditEntry(s.host, 2);
        chooseEditEntry(s.host, 1);
        SpriteImage first, moved;
        // The paste is moved through two places before it ends, with a snapshot at each, to see
        // the sprite while the paste is still pending.
        s.host.moveTo(cellX(2), cellY(8)).then([&] { first = spriteTable[1]; });
        s.host.moveTo(cellX(6), cellY(5)).then([&] { moved = spriteTable[1]; });
        if (ending.buttons == 0) {
            s.host.escape();
        } else {
            s.host.press(ending.buttons).release();
        }
        s.scenario.run();
        // Built from the untouched sprite, so the comparison with `moved` fails if the pixels laid
        // at (2, 8) were not restored when the pointer went on to (6, 5).
        const SpriteImage pasted = laid(sprite, sprite, 1, 1, 4, 3, 6, 5);
        EXPECT_TRUE(sameImage(first, laid(sprite, sprite, 1, 1, 4, 3, 2, 8))) << ending.name;
        EXPECT_TRUE(sameImage(moved, pasted)) << ending.name << ": the sprite changes at once";
        EXPECT_TRUE(sameImage(spriteTable[1], ending.kept ? pasted : sprite)) << ending.name;
        EXPECT_EQ(errorTones(s.host), 0) << ending.name;
        // Still the column of the first selection; an ending click taken as a new selection would
        // have made it 6.
        EXPECT_EQ(editor.selection.firstColumn, 1) << ending.name;
    }
}

TEST(Clipboard, PasteNearTheEdgeKeepsWhatFitsAndTheOutlineStopsThere) {
    const SpriteImage sprite = randomSprite(12, 12, 4);
    ClipboardScenario s(sprite, 0, 0, 4, 4);
    chooseEditEntry(s.host, 2);
    chooseEditEntry(s.host, 1);
    // No colour is -1, so the check also fails if the callback never ran.
    int outlineCorner = -1;
    // The outline's bottom side, from (54, 72), along the sprite's bottom edge.
    s.host.moveTo(cellX(9), cellY(10)).then([&] { outlineCorner = screenPixel(54, 72); });
    s.host.press().release();
    s.scenario.run();
    EXPECT_EQ(outlineCorner, 15);
    EXPECT_TRUE(sameImage(spriteTable[1], laid(sprite, sprite, 0, 0, 5, 5, 9, 10)));
}

TEST(Clipboard, AnEmptyClipboardPastesNothingAndItsOutlineIsAPoint) {
    const SpriteImage sprite = randomSprite(12, 12, 5);
    ClipboardScenario s(sprite, 2, 2, 3, 3);
    chooseEditEntry(s.host, 1);
    int point = -1, beside = -1;
    // (42, 24) is the top left corner of cell (7, 4). The pixel beside it must show the cell's own
    // colour, which proves that the outline has no width.
    s.host.moveTo(cellX(7), cellY(4)).then([&] {
        point = screenPixel(42, 24);
        beside = screenPixel(43, 24);
    });
    s.host.press().release();
    s.scenario.run();
    EXPECT_TRUE(sameImage(spriteTable[1], sprite));
    EXPECT_EQ(point, 15);
    EXPECT_EQ(beside, pixelOf(sprite, 7, 4));
}

TEST(Clipboard, DeleteClearsTheSelectedCellsToColourZero) {
    const SpriteImage sprite = randomSprite(12, 12, 6);
    ClipboardScenario s(sprite, 2, 2, 4, 3);
    chooseEditEntry(s.host, 3);
    s.scenario.run();
    SpriteImage expected = sprite;
    for (int y = 2; y <= 3; ++y) {
        for (int x = 2; x <= 4; ++x) setPixelOf(expected, x, y, 0);
    }
    EXPECT_TRUE(sameImage(spriteTable[1], expected));
    EXPECT_EQ(editor.selection.sprite, 1);
    // DELETE doesn't put the removed cells on the clipboard.
    EXPECT_EQ(clipboard.width, 0);
}

TEST(Clipboard, ClearClipboardRemovesSelectionAndImageAndThenTheEditMenuIsRefused) {
    const SpriteImage sprite = randomSprite(12, 12, 7);
    ClipboardScenario s(sprite, 2, 2, 4, 3);
    chooseEditEntry(s.host, 2);
    chooseEditEntry(s.host, 4);
    // Starts with non-zero fields, so the zeros expected below can only come from the cleared
    // selection.
    Selection afterClear{1, 1, 1, 1, 1};
    int widthAfterClear = -1, tonesBefore = -1;
    s.host.then([&] {
        afterClear = editor.selection;
        widthAfterClear = clipboard.width;
        // Counted before the EDIT click, so that the single tone at the end is known to come from
        // that click and not from clearing.
        tonesBefore = errorTones(s.host);
    });
    int menuFrame = -1;
    s.host.click(112, 195).then([&] { menuFrame = screenPixel(109, 153); });
    // A new selection, then PASTE: the emptied clipboard changes nothing.
    s.host.moveTo(cellX(5), cellY(5)).press().moveTo(cellX(6), cellY(6)).release();
    chooseEditEntry(s.host, 1);
    s.host.moveTo(cellX(1), cellY(1)).press().release();
    s.scenario.run();
    EXPECT_EQ(afterClear.sprite, 0);
    EXPECT_EQ(afterClear.lastColumn, 0);
    EXPECT_EQ(widthAfterClear, 0);
    EXPECT_EQ(tonesBefore, 0);
    EXPECT_EQ(errorTones(s.host), 1) << "EDIT without a selection";
    EXPECT_EQ(menuFrame, 0) << "no menu opened";
    EXPECT_EQ(clipboard.height, 0);
    EXPECT_TRUE(sameImage(spriteTable[1], sprite));
}

using ClipboardCallTest = EditingCallTest;

TEST_F(ClipboardCallTest, CopyTakesTheCellsOfTheSelectionsOwnSpriteCutToIt) {
    const SpriteImage one = randomSprite(12, 12, 8), two = randomSprite(6, 6, 9);
    makeCurrent(one);
    // Sprite 1 stays current, so the cases with sprite 2 fail if the copy reads the current
    // sprite.
    spriteTable[2] = two;
    const struct {
        Selection selection;
        int x1, y1, w, h;
        const SpriteImage* source;
    } cases[] = {
        {{3, 4, 8, 9, 1}, 3, 4, 6, 6, &one},
        {{5, 0, 9, 2, 2}, 5, 0, 1, 3, &two},  // wider than sprite 2, which it was made in
        {{0, 3, 20, 3, 2}, 0, 3, 6, 1, &two},
    };
    // The selection's fields are first column, first row, last column, last row and sprite. For
    // {5, 0, 9, 2, 2} on the 6 × 6 sprite, columns 5 to 9 are cut to column 5 alone and rows 0 to
    // 2 all fit, which gives 1 × 3.
    for (const auto& c : cases) {
        editor.selection = c.selection;
        copySelection();
        // Asserted before the loops, which would otherwise read pixels outside a clipboard of the
        // wrong size.
        ASSERT_EQ(clipboard.width, c.w);
        ASSERT_EQ(clipboard.height, c.h);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                EXPECT_EQ(pixelOf(clipboard, x, y), pixelOf(*c.source, c.x1 + x, c.y1 + y))
                    << c.selection.sprite << ": " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(sameImage(spriteTable[1], one));
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(ClipboardCallTest, CopyOfNothingLeavesTheClipboardAsItWas) {
    makeCurrent(randomSprite(12, 12, 10));
    // Filled beforehand, so that a copy which empties the clipboard is noticed.
    clipboard = randomSprite(3, 3, 11);
    const SpriteImage before = clipboard;
    editor.selection = {7, 7, 9, 9, 2};  // sprite 2 has no pixels
    copySelection();
    EXPECT_TRUE(sameImage(clipboard, before));
    // The two kinds of nothing differ: a selection in a sprite without pixels is passed over
    // silently, while no selection at all sounds the error tone. This check has to come before the
    // second copy.
    EXPECT_TRUE(host.tones().empty());
    editor.selection = Selection{};
    copySelection();
    EXPECT_TRUE(sameImage(clipboard, before));
    EXPECT_EQ(errorTones(host), 1) << "no selection";
}

TEST_F(ClipboardCallTest, DeleteOfASelectionPastTheSpriteClearsOnlyItsCellsInside) {
    const SpriteImage sprite = randomSprite(12, 12, 12);
    makeCurrent(sprite);
    // Columns 8 to 20 reach past the last column, 11, so 4 columns of 4 rows are cleared.
    editor.selection = {8, 2, 20, 5, 1};
    deleteSelection();
    SpriteImage expected = sprite;
    for (int y = 2; y <= 5; ++y) {
        for (int x = 8; x <= 11; ++x) setPixelOf(expected, x, y, 0);
    }
    EXPECT_TRUE(sameImage(currentSpriteImage(), expected));
    // Row 12 is the first one below the sprite, so the cut leaves no rows.
    editor.selection = {0, 12, 3, 15, 1};
    deleteSelection();
    EXPECT_TRUE(sameImage(currentSpriteImage(), expected)) << "wholly below: nothing";
}

}  // namespace
