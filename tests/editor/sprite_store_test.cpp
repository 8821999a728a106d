/*
 * Writes sprite sizes straight into spriteTable, makes a slot current with selectSprite, then
 * paints, fills and recolours it, reading the outcome from the table and the framebuffer. The
 * fixture blanks the machine and the editor's memory and enters graphics mode before a test, so
 * untouched pixels are 0. Tests that select nothing work on sprite 1 as resetEditorMemory leaves
 * it: 12 × 12 with cells of 6 screen pixels.
 */
#include <gtest/gtest.h>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

class SpriteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
    }

    static void makeSprite(int n, int w, int h) {
        spriteTable[n].width = static_cast<std::int16_t>(w);
        spriteTable[n].height = static_cast<std::int16_t>(h);
    }
};

TEST_F(SpriteStoreTest, CellSizeFitsTheGridLeftOfTheToolBoxAndAboveTheMenuBar) {
    // The cell is the largest size up to 6 that keeps width × cell below 258 and height × cell
    // below 190. 42 × 6 = 252 fits but 43 × 6 = 258 does not, so 43 gets 5; 48 × 4 = 192 is too
    // high, so 48 × 48 gets 3.
    const struct {
        int w, h, cell;
    } cases[] = {{12, 12, 6}, {42, 31, 6}, {43, 10, 5}, {1, 32, 5},  {64, 20, 4},
                 {64, 47, 4}, {48, 48, 3}, {64, 64, 2}, {10, 64, 2}, {1, 1, 6}};
    for (const auto& c : cases) {
        makeSprite(3, c.w, c.h);
        selectSprite(3);
        EXPECT_EQ(editor.cellWidth, c.cell) << c.w << " x " << c.h;
        EXPECT_EQ(editor.cellHeight, c.cell) << c.w << " x " << c.h;
        EXPECT_EQ(editor.spriteWidth, c.w);
        EXPECT_EQ(editor.spriteHeight, c.h);
        EXPECT_EQ(editor.currentSprite, 3);
        EXPECT_LT(c.w * c.cell, 258);
        EXPECT_LT(c.h * c.cell, 190);
    }
}

TEST_F(SpriteStoreTest, SpritesWithoutWidthOrHeightAreNeitherDividedByNorDrawn) {
    makeSprite(2, 0, 64);
    selectSprite(2);
    EXPECT_GT(editor.cellWidth, 0);
    drawGrid();
    drawGridLines();
    fillSprite(9);
    for (std::uint8_t pixel : machine.framebuffer) ASSERT_EQ(pixel, 0);
    for (std::uint8_t pixel : spriteTable[2].pixels) ASSERT_EQ(pixel, 0);
}

TEST_F(SpriteStoreTest, PixelsAreStoredRowByRowInTheSlot) {
    makeSprite(1, 5, 3);
    selectSprite(1);
    setSpritePixel(4, 2, 0x1FF, false);  // the low eight bits are stored
    EXPECT_EQ(spriteTable[1].pixels[2 * 5 + 4], 0xFF);
    EXPECT_EQ(getSpritePixel(1, 4, 2), 0xFF);
    EXPECT_EQ(screenPixel(4 * 6, 2 * 6), 0) << "nothing drawn without repaint";
}

TEST_F(SpriteStoreTest, PaintingOneCellRepaintsOnlyThatCell) {
    for (int grid : {0, 1}) {
        SetUp();
        editor.showGrid = grid;
        setSpritePixel(2, 3, 40, true);
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                // Cell (2, 3) covers x 12 to 17 and y 18 to 23. With the grid on, its first column
                // and row belong to the grid lines, so painting must leave them alone.
                const bool inCell = x >= 12 + grid && x < 18 && y >= 18 + grid && y < 24;
                ASSERT_EQ(screenPixel(x, y), inCell ? 40 : 0) << x << "," << y << " grid " << grid;
            }
        }
    }
}

TEST_F(SpriteStoreTest, ReplaceColourUsesTheLowBitsOfTheNewColour) {
    // The colour to replace is compared as a whole number: -251 and 261 both have the low byte 5
    // yet match nothing. The new one is cut to a byte, so 256 stores 0 and -1 stores 255.
    const struct {
        int from, to, expected;
    } cases[] = {{5, 5, 5}, {5, 256, 0}, {5, -1, 255}, {5, 9, 9}, {-251, 9, 5}, {261, 9, 5}};
    for (const auto& c : cases) {
        fillSprite(5);
        replaceColour(c.from, c.to);
        EXPECT_EQ(getSpritePixel(1, 11, 11), c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(getSpritePixel(1, 0, 0), c.expected);
    }
    for (std::uint8_t pixel : machine.framebuffer) ASSERT_EQ(pixel, 0) << "nothing is drawn";
}

TEST_F(SpriteStoreTest, FillSpriteTouchesOnlyTheSpritesPixels) {
    makeSprite(1, 3, 2);
    selectSprite(1);
    fillSprite(300);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(spriteTable[1].pixels[i], 300 & 0xFF);
    EXPECT_EQ(spriteTable[1].pixels[6], 0);
}

}  // namespace
