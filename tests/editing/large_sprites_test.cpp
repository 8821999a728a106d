#include <gtest/gtest.h>

#include <functional>

#include "editing/rotate_mirror.h"
#include "editing/scroll.h"
#include "editing/selection.h"
#include "editor/core/editor.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"
#include "tests/editing/editing_fixtures.h"

namespace {

// Sprite files may hold records of up to 8,192 pixels of any shape, larger than the editor's own
// 64 × 64. The commands that work on the screen as a scratch area must not lose the pixels that
// would not fit it: they either do their work whole or refuse it with the error tone.
class LargeSpritesTest : public EditingCallTest {
  protected:
    int errorTones() const {
        int count = 0;
        for (const auto& tone : host.tones()) count += tone.hertz == 750;
        return count;
    }
};

TEST_F(LargeSpritesTest, CommandsRefuseSpritesTheScratchAreaCannotHold) {
    const struct {
        const char* name;
        int w, h;
        std::function<void()> command;
    } cases[] = {
        {"scroll 170 x 40", 170, 40, [] { scrollPixels(1, 0); }},
        {"mirror 200 x 40", 200, 40, mirrorColumns},
        {"rotate 170 x 40", 170, 40, [] { rotateSprite(1); }},
        {"rotate 40 x 201", 40, 201, [] { rotateSprite(-1); }},
        {"scroll 8192 x 1", 8192, 1, [] { scrollPixels(0, 1); }},
        {"paste into 300 x 1", 300, 1, pasteClipboard},
    };
    for (const auto& c : cases) {
        const SpriteImage before = randomSprite(c.w, c.h, 9);
        makeCurrent(before);
        const int tonesBefore = errorTones();
        c.command();
        EXPECT_TRUE(sameImage(spriteTable[1], before)) << c.name;
        EXPECT_EQ(errorTones(), tonesBefore + 1) << c.name;
    }
}

TEST_F(LargeSpritesTest, SpritesThatFitAreTransformedWhole) {
    const SpriteImage wide = randomSprite(128, 64, 3);
    makeCurrent(wide);
    mirrorColumns();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            ASSERT_EQ(pixelOf(spriteTable[1], x, y), pixelOf(wide, 127 - x, y)) << x << "," << y;
        }
    }
    makeCurrent(wide);
    rotateSprite(1);
    ASSERT_EQ(spriteTable[1].width, 64);
    ASSERT_EQ(spriteTable[1].height, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(pixelOf(spriteTable[1], x, y), pixelOf(wide, y, 63 - x)) << x << "," << y;
        }
    }
    EXPECT_EQ(errorTones(), 0);
}

}  // namespace
