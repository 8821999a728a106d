/*
 * Checks one-place scrolls of the current sprite, whole or within a selection, where pixels pushed
 * out at one edge come back at the other. scrolled() works out the expected image from a copy of
 * the old sprite, to be compared with what scrollPixels leaves in the current one. The other tests
 * need no such model: they use scrolls that cancel out or have nothing to move.
 */
#include <gtest/gtest.h>

#include "editing/scroll.h"
#include "editor/core/editor.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

using ScrollTest = EditingCallTest;

// Both corners belong to the rectangle, so a single column has x1 equal to x2.
struct Rect {
    int x1, y1, x2, y2;
};

// The scroll written out move by move: each pixel of the rectangle one place on, the one pushed
// out at the far edge coming back at the near one.
SpriteImage scrolled(const SpriteImage& old, Rect r, int dx, int dy) {
    SpriteImage result = old;
    for (int x = r.x1; x <= r.x2; ++x) {
        // Moving down in rows 0 to 11 puts row 0 into row 1 and so on, and the last row, 11, into
        // row 0. Both the shift and the wrap read old, so the order of the writes does not matter.
        if (dy == 1) {
            for (int y = r.y1; y < r.y2; ++y) setPixelOf(result, x, y + 1, pixelOf(old, x, y));
            setPixelOf(result, x, r.y1, pixelOf(old, x, r.y2));
        } else if (dy == -1) {
            for (int y = r.y1 + 1; y <= r.y2; ++y) setPixelOf(result, x, y - 1, pixelOf(old, x, y));
            setPixelOf(result, x, r.y2, pixelOf(old, x, r.y1));
        }
    }
    // This pass reads old as well, not the result of the vertical pass, so the two do not add up
    // to a diagonal scroll: callers give only one of dx and dy a value other than 0.
    for (int y = r.y1; y <= r.y2; ++y) {
        if (dx == 1) {
            for (int x = r.x1; x < r.x2; ++x) setPixelOf(result, x + 1, y, pixelOf(old, x, y));
            setPixelOf(result, r.x1, y, pixelOf(old, r.x2, y));
        } else if (dx == -1) {
            for (int x = r.x1 + 1; x <= r.x2; ++x) setPixelOf(result, x - 1, y, pixelOf(old, x, y));
            setPixelOf(result, r.x2, y, pixelOf(old, r.x1, y));
        }
    }
    return result;
}

TEST_F(ScrollTest, EveryPixelOfTheWorkRectangleMovesOnePlaceWithWrapAround) {
    const struct {
        int w, h;
        Selection selection;
        Rect moved;
    } cases[] = {
        {12, 12, {}, {0, 0, 11, 11}},
        {7, 5, {}, {0, 0, 6, 4}},
        {64, 64, {}, {0, 0, 63, 63}},
        {13, 9, {2, 1, 9, 6, 1}, {2, 1, 9, 6}},
        // Made in sprite 2: the same rectangle of the current sprite scrolls.
        {13, 9, {3, 3, 5, 8, 2}, {3, 3, 5, 8}},
        // Reaching past the sprite: cut to it.
        {12, 10, {8, 2, 20, 30, 1}, {8, 2, 11, 9}},
    };
    // Pairs of dx and dy: down, up, right, left.
    const int steps[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    unsigned seed = 1;
    for (const auto& c : cases) {
        for (const auto& step : steps) {
            const SpriteImage old = randomSprite(c.w, c.h, seed++);
            makeCurrent(old);
            editor.selection = c.selection;
            scrollPixels(step[0], step[1]);
            EXPECT_TRUE(sameImage(currentSpriteImage(), scrolled(old, c.moved, step[0], step[1])))
                << c.w << "x" << c.h << " by " << step[0] << "," << step[1];
        }
    }
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(ScrollTest, ScrollsUndoEachOtherAndAWholeTurnGivesTheSpriteBack) {
    const SpriteImage old = randomSprite(13, 7, 99);
    makeCurrent(old);
    for (int i = 0; i < 13; ++i) scrollPixels(1, 0);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "13 right scrolls of a 13-wide sprite";
    for (int i = 0; i < 7; ++i) scrollPixels(0, -1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "7 up scrolls of a 7-high sprite";
    scrollPixels(1, 0);
    // Shows that the scroll did move something; otherwise the check that left undoes right would
    // prove nothing.
    EXPECT_FALSE(sameImage(currentSpriteImage(), old));
    scrollPixels(-1, 0);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "left undoes right";
    scrollPixels(0, 1);
    scrollPixels(0, -1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "up undoes down";
}

TEST_F(ScrollTest, AOnePixelRectangleAcrossTheScrollIsUnchanged) {
    const SpriteImage old = randomSprite(12, 10, 5);
    makeCurrent(old);
    editor.selection = {4, 0, 4, 9, 1};
    scrollPixels(1, 0);
    scrollPixels(-1, 0);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "one column, horizontal";
    editor.selection = {0, 3, 11, 3, 1};
    scrollPixels(0, 1);
    scrollPixels(0, -1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "one row, vertical";
}

TEST_F(ScrollTest, ASelectionWhollyOutsideTheSpriteScrollsNothing) {
    const SpriteImage old = randomSprite(10, 10, 6);
    makeCurrent(old);
    editor.selection = {12, 2, 20, 5, 2};  // made in a wider sprite 2
    // Follows makeCurrent, so that a change of pixel (0, 0) can only come from the scroll.
    FillRect(0, 0, 320, 200, 99);
    scrollPixels(1, 0);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old));
    EXPECT_EQ(screenPixel(0, 0), 99) << "not even the scratch copies were put";
}

}  // namespace
