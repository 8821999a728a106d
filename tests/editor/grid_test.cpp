/*
 * Draws the editing grid straight through its own functions, without running the editor, and reads
 * single screen pixels back. The fixture paints the screen in colour 99 first, so a pixel drawn
 * outside the grid is noticed as well as a wrong one inside. Each test sets the global editor
 * fields it needs, such as showGrid, before it calls drawGrid().
 */
#include <gtest/gtest.h>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

class GridTest : public ::testing::Test {
  protected:
    // Memory is reset before each test because editor and spriteTable are globals that the tests
    // change.
    void SetUp() override {
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
        FillRect(0, 0, 320, 200, 99);  // so that every pixel the grid leaves alone shows
    }
};

// Twelve cells of 6 pixels need 13 lines, at 0, 6 and so on to 72. The loops go to 73 to catch
// drawing one pixel too far.
TEST_F(GridTest, StartSpriteWithGridLinesCoversZeroToSeventyTwo) {
    editor.showGrid = 1;
    fillSprite(4);
    drawGrid();
    for (int y = 0; y <= 73; ++y) {
        for (int x = 0; x <= 73; ++x) {
            int expected = 99;
            if (x <= 72 && y <= 72) expected = (x % 6 == 0 || y % 6 == 0) ? 8 : 4;
            ASSERT_EQ(screenPixel(x, y), expected) << x << "," << y;
        }
    }
}

// Cells fill 0 to 71 and the border takes 72, on the right and bottom only.
TEST_F(GridTest, StartSpriteWithoutGridLinesHasTouchingCellsAndAColourSevenBorder) {
    fillSprite(4);
    drawGrid();
    for (int y = 0; y <= 73; ++y) {
        for (int x = 0; x <= 73; ++x) {
            int expected = 99;
            if (x <= 71 && y <= 71) expected = 4;
            if ((x == 72 && y <= 72) || (y == 72 && x <= 72)) expected = 7;
            ASSERT_EQ(screenPixel(x, y), expected) << x << "," << y;
        }
    }
}

// Each cell is 2 pixels wide. With lines, one of them is the line: cell 63 shows at 63 * 2 + 1 =
// 127 and the closing line is at 128. Without lines it fills 126 and 127.
TEST_F(GridTest, LargestSpriteHasOnePixelCellsInsideTheLinesAndTwoWithout) {
    spriteTable[1].width = spriteTable[1].height = 64;
    selectSprite(1);
    fillSprite(4);
    setSpritePixel(63, 63, 5, false);
    editor.showGrid = 1;
    drawGrid();
    EXPECT_EQ(screenPixel(0, 0), 8);
    EXPECT_EQ(screenPixel(1, 1), 4);
    EXPECT_EQ(screenPixel(2, 1), 8);
    EXPECT_EQ(screenPixel(127, 127), 5);
    EXPECT_EQ(screenPixel(128, 128), 8);
    EXPECT_EQ(screenPixel(129, 129), 99);
    editor.showGrid = 0;
    drawGrid();
    EXPECT_EQ(screenPixel(0, 0), 4);
    EXPECT_EQ(screenPixel(126, 126), 5);
    EXPECT_EQ(screenPixel(127, 127), 5);
    EXPECT_EQ(screenPixel(128, 128), 7);
}

TEST_F(GridTest, SelectionOutlineShowsOnlyOnItsOwnSprite) {
    editor.showGrid = 1;
    // Columns 1 to 3 and rows 1 to 2, so the bottom side is at (2 + 1) * 6 = 18 and the right side
    // at 24.
    editor.selection = {1, 1, 3, 2, 2};  // made in sprite 2
    drawGrid();
    EXPECT_EQ(screenPixel(6, 6), 8);
    editor.selection.sprite = 1;
    drawGrid();
    // Dotted, every other pixel from the bottom side's first: (6, 18) set, (7, 18) a grid line.
    EXPECT_EQ(screenPixel(6, 18), 15);
    EXPECT_EQ(screenPixel(7, 18), 8);
    EXPECT_EQ(screenPixel(8, 18), 15);
    EXPECT_EQ(screenPixel(24, 6), 15) << "right side at (last column + 1) × cell width";
}

TEST_F(GridTest, CursorFrameMovesAndRestoresTheOldCell) {
    editor.showGrid = 1;
    drawGrid();
    frameCursorCell(2, 1);
    EXPECT_EQ(screenPixel(12, 6), 15);
    EXPECT_EQ(screenPixel(18, 12), 15);
    // The cell to restore is read from these two fields, so the test stores the framed cell before
    // framing another.
    editor.cursorColumn = 2;
    editor.cursorRow = 1;
    frameCursorCell(0, 0);
    EXPECT_EQ(screenPixel(12, 6), 8) << "old frame back to grid lines";
    EXPECT_EQ(screenPixel(6, 6), 15);

    editor.showGrid = 0;
    fillSprite(4);
    drawGrid();
    editor.cursorColumn = editor.cursorRow = 0;
    // Without lines the ring lies inside the cell, 18 to 23 for cell 3, so restoring it needs the
    // cell's own colour.
    frameCursorCell(3, 3);
    EXPECT_EQ(screenPixel(18, 18), 15);
    EXPECT_EQ(screenPixel(23, 23), 15);
    EXPECT_EQ(screenPixel(19, 19), 4);
    editor.cursorColumn = editor.cursorRow = 3;
    frameCursorCell(0, 0);
    EXPECT_EQ(screenPixel(18, 18), 4) << "old ring painted in the cell's colour";
    EXPECT_EQ(screenPixel(5, 5), 15);
}

// The erased area includes the last line at 72 and stops before 73.
TEST_F(GridTest, EraseGridAreaClearsLinesAndCells) {
    editor.showGrid = 1;
    drawGrid();
    eraseGridArea();
    EXPECT_EQ(screenPixel(72, 72), 0);
    EXPECT_EQ(screenPixel(73, 73), 99);
}

}  // namespace
