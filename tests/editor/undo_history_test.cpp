#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "editor/editor.h"
#include "editor/sprite_store.h"
#include "editor/undo_history.h"
#include "platform/colour_registers.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/scripted_host.h"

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
    EXPECT_EQ(spriteTable[2].pixels[199], after[2].pixels[199]);
    EXPECT_EQ(editor.spriteFileName, "SHIP.SPR");
    EXPECT_FALSE(redoLastStep()) << "nothing more to redo";
}

TEST_F(UndoHistoryTest, ActionsThatChangeNothingRecordNothing) {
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
        recordUndoStep(UndoScope::sprites,
                       [i] { setSpritePixel(0, 0, static_cast<int>(i % 250) + 1, false); });
    }
    EXPECT_EQ(undoStepCount(), undoStepLimit);
    EXPECT_LT(undoHistoryBytes(), 1u << 20) << "one-pixel steps cost little";
    while (undoLastStep()) {
    }
    EXPECT_EQ(getSpritePixel(1, 0, 0), 9 % 250 + 1) << "the oldest ten steps were dropped";
}

TEST_F(UndoHistoryTest, WholeSpriteStepsStayWithinTheByteLimit) {
    randomise(1, 64, 64, 4);
    selectSprite(1);
    for (int i = 0; i < 3000; ++i) {
        recordUndoStep(UndoScope::sprites, [] {
            for (auto& pixel : spriteTable[1].pixels) pixel = static_cast<std::uint8_t>(pixel + 1);
        });
    }
    EXPECT_LE(undoHistoryBytes(), undoByteLimit);
    EXPECT_GE(undoStepCount(), 1000u);
}

TEST_F(UndoHistoryTest, PaletteStepsPutTheRegistersBack) {
    const Rgb6 before = GetColorRegister(5);
    recordUndoStep(UndoScope::palette, [] { SetColorRegister(5, 1, 2, 3); });
    ASSERT_TRUE(undoLastStep());
    EXPECT_EQ(GetColorRegister(5), before);
    ASSERT_TRUE(redoLastStep());
    EXPECT_EQ(GetColorRegister(5), (Rgb6{1, 2, 3}));
}

TEST_F(UndoHistoryTest, UndoAndRedoOfALargestSpriteAreFast) {
    randomise(1, 64, 64, 5);
    selectSprite(1);
    recordUndoStep(UndoScope::sprites, [] { randomise(1, 64, 64, 6); });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        undoLastStep();
        redoLastStep();
    }
    const auto each = (std::chrono::steady_clock::now() - start) / 200;
    // Not a timing assertion: the figure goes to the log for the closing note.
    std::printf("undo or redo of a 64 x 64 sprite, redraw included: %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(each).count()));
    EXPECT_EQ(spriteTable[1].width, 64);
}

}  // namespace
