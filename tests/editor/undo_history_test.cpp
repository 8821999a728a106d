/*
 * Exercises the undo history directly, without a running editor: recordUndoStep is given a change
 * as a lambda, runs it and keeps a step when the state in its scope differs afterwards.
 * undoLastStep and redoLastStep move along the steps, returning false when there is none left, and
 * the tests compare the sprite table, editor fields, colour registers and framebuffer. The history
 * is global state, so the fixture clears it before and after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "editor/core/editor.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"

namespace {

class UndoHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine();
        resetEditorMemory();
        clearUndoHistory();
        SetDisplayMode(DisplayMode::graphics);
    }
    void TearDown() override { clearUndoHistory(); }

    // Fills the slot's whole pixel room, also past width × height, and writes to the table alone;
    // a new size reaches the editor's own fields through selectSprite.
    static void randomise(int slot, int w, int h, unsigned seed) {
        std::mt19937 random(seed);
        spriteTable[slot].width = static_cast<std::int16_t>(w);
        spriteTable[slot].height = static_cast<std::int16_t>(h);
        for (auto& pixel : spriteTable[slot].pixels) pixel = static_cast<std::uint8_t>(random());
    }
};

TEST_F(UndoHistoryTest, UndoGivesTheSlotsBackByteForByteAndRedoTheChange) {
    randomise(1, 64, 64, 1);
    randomise(2, 10, 20, 2);
    selectSprite(1);
    const SpriteTable before = spriteTable;
    recordUndoStep(UndoScope::sprites, [] {
        setSpritePixel(3, 4, 9, false);
        // Byte 4095 is the last pixel of a 64 × 64 sprite; flipping all its bits changes it
        // whatever the random value was.
        spriteTable[1].pixels[4095] ^= 0xFF;
        spriteTable[2].width = 20;  // a size change too
        spriteTable[2].height = 10;
        editor.spriteCount = 2;
        editor.fileLoaded = true;
        editor.spriteFileName = "SHIP.SPR";
    });
    const SpriteTable after = spriteTable;
    ASSERT_EQ(undoStepCount(), 1u);
    ASSERT_TRUE(undoLastStep());
    for (int slot = 1; slot <= 2; ++slot) {
        EXPECT_EQ(spriteTable[slot].width, before[slot].width);
        EXPECT_EQ(spriteTable[slot].height, before[slot].height);
        EXPECT_EQ(spriteTable[slot].pixels, before[slot].pixels) << slot;
    }
    EXPECT_EQ(editor.spriteCount, 0);
    EXPECT_FALSE(editor.fileLoaded);
    EXPECT_EQ(editor.spriteFileName, "");
    ASSERT_TRUE(redoLastStep());
    EXPECT_EQ(spriteTable[1].pixels, after[1].pixels);
    EXPECT_EQ(spriteTable[2].width, 20);
    EXPECT_EQ(spriteTable[2].height, 10);
    // Index 199 is the last pixel of both 10 × 20 and 20 × 10.
    EXPECT_EQ(spriteTable[2].pixels[199], after[2].pixels[199]);
    EXPECT_EQ(editor.spriteFileName, "SHIP.SPR");
    EXPECT_FALSE(redoLastStep()) << "nothing more to redo";
}

TEST_F(UndoHistoryTest, ActionsThatChangeNothingRecordNothing) {
    // The pixel starts at 0, becomes 7 and ends at 0 again: the states before and after count, not
    // the writes in between.
    recordUndoStep(UndoScope::sprites, [] {
        setSpritePixel(1, 1, 7, false);
        setSpritePixel(1, 1, 0, false);
    });
    recordUndoStep(UndoScope::palette, [] {});
    EXPECT_EQ(undoStepCount(), 0u);
    EXPECT_FALSE(undoLastStep());
}

TEST_F(UndoHistoryTest, UndoInAnotherSpriteMakesItCurrentWithItsSizeAndCellSize) {
    randomise(3, 64, 20, 3);
    selectSprite(3);
    recordUndoStep(UndoScope::sprites, [] {
        spriteTable[3].width = 20;  // a rotation's size exchange
        spriteTable[3].height = 64;
        selectSprite(3);
    });
    // Moving to sprite 1 first makes the undo switch back to the sprite that it changes.
    selectSprite(1);
    ASSERT_TRUE(undoLastStep());
    EXPECT_EQ(editor.currentSprite, 3);
    EXPECT_EQ(editor.spriteWidth, 64);
    EXPECT_EQ(editor.spriteHeight, 20);
    EXPECT_EQ(editor.cellWidth, 4);
}

TEST_F(UndoHistoryTest, ANewChangeAfterAnUndoDropsTheRedoSteps) {
    recordUndoStep(UndoScope::sprites, [] { setSpritePixel(0, 0, 1, false); });
    recordUndoStep(UndoScope::sprites, [] { setSpritePixel(1, 0, 1, false); });
    undoLastStep();
    EXPECT_EQ(redoStepCount(), 1u);
    recordUndoStep(UndoScope::sprites, [] { setSpritePixel(2, 0, 1, false); });
    EXPECT_EQ(redoStepCount(), 0u);
    EXPECT_FALSE(redoLastStep());
    EXPECT_EQ(getSpritePixel(1, 1, 0), 0);
}

TEST_F(UndoHistoryTest, KeepsTheNewestStepsUpToTheLimit) {
    for (std::size_t i = 0; i < undoStepLimit + 10; ++i) {
        // Values run from 1 to 250 and start over, so a write always differs from the one before
        // it, and no iteration is lost as an unchanged step.
        recordUndoStep(UndoScope::sprites,
                       [i] { setSpritePixel(0, 0, static_cast<int>(i % 250) + 1, false); });
    }
    EXPECT_EQ(undoStepCount(), undoStepLimit);
    EXPECT_LT(undoHistoryBytes(), 1u << 20) << "one-pixel steps cost little";
    while (undoLastStep()) {
    }
    // The loop makes ten steps too many, i = 0 to 9. The oldest one kept is i = 10, and undoing it
    // brings back what i = 9 wrote: 9 % 250 + 1 = 10.
    EXPECT_EQ(getSpritePixel(1, 0, 0), 9 % 250 + 1) << "the oldest ten steps were dropped";
}

// Steps that change every pixel of all 20 largest slots cost about 160 KB each, so the 16 MB
// limit is reached long before the 1,024 steps: the oldest steps go, the newest stay.
TEST_F(UndoHistoryTest, LargeStepsStopAtTheByteLimitAndKeepTheNewest) {
    for (int slot = 1; slot <= spriteSlots; ++slot) randomise(slot, 64, 64, 10 + slot);
    selectSprite(1);
    const SpriteTable start = spriteTable;
    constexpr int steps = 300;
    for (int i = 0; i < steps; ++i) {
        recordUndoStep(UndoScope::sprites, [] {
            for (int slot = 1; slot <= spriteSlots; ++slot) {
                // The byte wraps from 255 to 0, so a step changes each pixel. The loop covers the
                // slot's whole room, but only the 64 × 64 pixels in use go into a step, as the
                // size sums below assume.
                for (auto& pixel : spriteTable[slot].pixels) ++pixel;
            }
        });
    }
    const std::size_t kept = undoStepCount();
    const std::size_t stepBytes = 2 * spriteSlots * 64 * 64;  // old and new pixels
    EXPECT_LE(undoHistoryBytes(), undoByteLimit);
    EXPECT_GT(undoHistoryBytes() + 2 * stepBytes, undoByteLimit) << "filled up to the limit";
    // The lower bound allows a step a tenth more than its 163,840 pixel bytes for bookkeeping,
    // which is 180,224; the upper bound allows none.
    EXPECT_GE(kept, undoByteLimit / (stepBytes * 11 / 10)) << "as many as fit";
    EXPECT_LE(kept, undoByteLimit / stepBytes);
    while (undoLastStep()) {
    }
    // The oldest steps that went were those of the first steps: undoing all that stayed gives
    // the slots as those first steps left them.
    const int dropped = steps - static_cast<int>(kept);
    for (int slot = 1; slot <= spriteSlots; ++slot) {
        int wrong = 0;
        for (std::size_t k = 0; k < 64 * 64; ++k) {
            // With 100 steps kept, 200 were dropped, so a pixel that began at 100 must now be 300
            // - 256 = 44; the cast wraps the sum as the increments did.
            wrong += spriteTable[slot].pixels[k] !=
                     static_cast<std::uint8_t>(start[slot].pixels[k] + dropped);
        }
        EXPECT_EQ(wrong, 0) << "slot " << slot;
    }
}

TEST_F(UndoHistoryTest, PaletteStepsPutTheRegistersBack) {
    const Rgb6 before = GetColorRegister(5);
    recordUndoStep(UndoScope::palette, [] { SetColorRegister(5, 1, 2, 3); });
    ASSERT_TRUE(undoLastStep());
    EXPECT_EQ(GetColorRegister(5), before);
    ASSERT_TRUE(redoLastStep());
    EXPECT_EQ(GetColorRegister(5), (Rgb6{1, 2, 3}));
}

// Times undo and redo of a whole 64 × 64 sprite and checks what the timed calls did: the last
// redo leaves the changed sprite, and an undo after it the old one, on the grid too.
TEST_F(UndoHistoryTest, UndoAndRedoOfALargestSpriteAreFast) {
    randomise(1, 64, 64, 5);
    selectSprite(1);
    const SpriteImage before = spriteTable[1];
    recordUndoStep(UndoScope::sprites, [] { randomise(1, 64, 64, 6); });
    const SpriteImage after = spriteTable[1];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        undoLastStep();
        redoLastStep();
    }
    // The loop makes 100 undos and 100 redos, so the time is divided by 200 calls.
    const auto each = (std::chrono::steady_clock::now() - start) / 200;
    // Not a timing assertion: the figure goes to the log for the closing note.
    std::printf("undo or redo of a 64 x 64 sprite, redraw included: %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(each).count()));
    // The sprite's own 4,096 pixels; the slot's room past them is not the sprite's.
    const auto samePixels = [](const SpriteImage& a, const SpriteImage& b) {
        return std::equal(a.pixels.begin(), a.pixels.begin() + 64 * 64, b.pixels.begin());
    };
    EXPECT_TRUE(samePixels(spriteTable[1], after));
    ASSERT_TRUE(undoLastStep());
    EXPECT_TRUE(samePixels(spriteTable[1], before));
    // Cell (63, 63) of the grid at cell size 2: screen pixels (126, 126) and (127, 127).
    ASSERT_EQ(editor.cellWidth, 2);
    // Nothing here calls drawGrid: the undo itself has to repaint the cells. The framebuffer index
    // is y × screenWidth + x.
    EXPECT_EQ(machine.framebuffer[126 * screenWidth + 126], before.pixels[63 * 64 + 63]);
    EXPECT_EQ(machine.framebuffer[127 * screenWidth + 127], before.pixels[63 * 64 + 63]);
    EXPECT_EQ(redoStepCount(), 1u);
}

}  // namespace
