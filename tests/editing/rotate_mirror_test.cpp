/*
 * Checks quarter turns and mirrors of the current sprite, whole or within a selection, against
 * results worked out pixel by pixel in the tests. The usual path is to build a random sprite from
 * a seed, load it with makeCurrent, set editor.selection where a part is wanted, call the command
 * directly and read currentSpriteImage() back. The test's own copy of the old sprite is the source
 * of the expected pixels, and the tones kept by the host tell whether a command was refused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editing/rotate_mirror.h"
#include "editor/core/editor.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

using RotateMirrorTest = EditingCallTest;

// The bytes of the pixel room past the sprite's pixels are the same in both.
bool sameRoomPast(const SpriteImage& a, const SpriteImage& b, int count) {
    // The length comes from a alone, so b must have at least as much pixel room. count is width
    // times height, the place where the unused room starts.
    return std::equal(a.pixels.begin() + count, a.pixels.end(), b.pixels.begin() + count);
}

TEST_F(RotateMirrorTest, RightTurnOfSixteenByEightMakesTheOldLeftColumnTheTopRowBottomUp) {
    const SpriteImage old = randomSprite(16, 8, 1);
    makeCurrent(old);
    rotateSprite(+1);
    const SpriteImage& turned = currentSpriteImage();
    ASSERT_EQ(turned.width, 8);
    ASSERT_EQ(turned.height, 16);
    EXPECT_EQ(editor.spriteWidth, 8);
    EXPECT_EQ(editor.spriteHeight, 16);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelOf(turned, x, 0), pixelOf(old, 0, 7 - x)) << x;
}

TEST_F(RotateMirrorTest, WholeSpriteTurnsFollowTheQuarterTurnFormulas) {
    const int sizes[][2] = {{16, 8}, {1, 5}, {5, 1}, {12, 12}, {64, 20}, {7, 64}, {64, 64}};
    unsigned seed = 10;
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int direction : {+1, -1}) {
            const SpriteImage old = randomSprite(w, h, seed++);
            makeCurrent(old);
            rotateSprite(direction);
            const SpriteImage& turned = currentSpriteImage();
            ASSERT_EQ(turned.width, h);
            ASSERT_EQ(turned.height, w);
            for (int y = 0; y < w; ++y) {
                for (int x = 0; x < h; ++x) {
                    // For 16 × 8, turned (0, 0) comes from old (0, 7) on a right turn and from old
                    // (15, 0) on a left turn. x runs over the old height and y over the old width,
                    // so both sources stay inside the old sprite.
                    const int expected =
                        direction > 0 ? pixelOf(old, y, h - 1 - x) : pixelOf(old, w - 1 - y, x);
                    ASSERT_EQ(pixelOf(turned, x, y), expected)
                        << w << "x" << h << " turned " << direction << " at " << x << "," << y;
                }
            }
            // A turn keeps the number of pixels, so the unused room starts at the same place
            // before and after and must come through unchanged.
            EXPECT_TRUE(sameRoomPast(turned, old, w * h));
        }
    }
}

TEST_F(RotateMirrorTest, TurningSixtyFourByTwentyRedrawsTheGridAtCellSizeTwo) {
    makeCurrent(randomSprite(64, 20, 3));
    ASSERT_EQ(editor.cellWidth, 4);
    rotateSprite(-1);
    EXPECT_EQ(editor.spriteWidth, 20);
    EXPECT_EQ(editor.spriteHeight, 64);
    // The 64 rows need smaller cells now: at size 4 they would take 256 lines, more than the
    // screen's 200.
    EXPECT_EQ(editor.cellWidth, 2);
    EXPECT_EQ(editor.cellHeight, 2);
    // Without grid lines the colour-7 border runs along x = 40 and y = 128.
    EXPECT_EQ(screenPixel(40, 100), 7);
    EXPECT_EQ(screenPixel(20, 128), 7);
    EXPECT_EQ(screenPixel(1, 1), pixelOf(currentSpriteImage(), 0, 0));
}

TEST_F(RotateMirrorTest, FourTurnsOrALeftAfterARightGiveTheSpriteBack) {
    const SpriteImage old = randomSprite(16, 8, 4);
    makeCurrent(old);
    for (int i = 0; i < 4; ++i) rotateSprite(+1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "four right";
    // The left turns start from what the right turns left behind, with no reload in between.
    for (int i = 0; i < 4; ++i) rotateSprite(-1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "four left";
    rotateSprite(+1);
    rotateSprite(-1);
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "left after right";
    EXPECT_EQ(editor.cellWidth, 6);
}

TEST_F(RotateMirrorTest, ASquareSpriteKeepsItsSizeAndCellSize) {
    makeCurrent(randomSprite(48, 48, 5));
    rotateSprite(+1);
    EXPECT_EQ(currentSpriteImage().width, 48);
    EXPECT_EQ(currentSpriteImage().height, 48);
    EXPECT_EQ(editor.cellWidth, 3);
}

TEST_F(RotateMirrorTest, ASquareSelectionTurnsInPlaceInANonSquareSprite) {
    const struct {
        Selection selection;
        int x1, y1, side;
    } cases[] = {
        {{3, 2, 7, 6, 1}, 3, 2, 5},     {{0, 0, 7, 7, 1}, 0, 0, 8},
        {{10, 4, 10, 4, 1}, 10, 4, 1},  {{14, 6, 15, 7, 2}, 14, 6, 2},  // made in sprite 2
        {{13, 5, 21, 13, 1}, 13, 5, 3},  // 9 × 9, cut by the sprite to 3 × 3
    };
    unsigned seed = 20;
    for (const auto& c : cases) {
        for (int direction : {+1, -1}) {
            const SpriteImage old = randomSprite(16, 8, seed++);
            makeCurrent(old);
            // Selection bounds are inclusive, and the fifth number is the sprite it was made in.
            // The command does the cutting: columns 13 to 21 and rows 5 to 13 end at column 15 and
            // row 7 of a 16 × 8 sprite.
            editor.selection = c.selection;
            rotateSprite(direction);
            const SpriteImage& turned = currentSpriteImage();
            ASSERT_EQ(turned.width, 16);
            ASSERT_EQ(turned.height, 8);
            EXPECT_EQ(editor.cellWidth, 6);
            const int x2 = c.x1 + c.side - 1, y2 = c.y1 + c.side - 1;
            SpriteImage expected = old;
            for (int i = 0; i < c.side; ++i) {
                for (int j = 0; j < c.side; ++j) {
                    // For the 5 × 5 square at (3, 2), x2 is 7 and y2 is 6: its top-left pixel
                    // comes from old (3, 6) on a right turn and from old (7, 2) on a left turn.
                    // Reading old rather than expected keeps pixels already written from being
                    // turned twice.
                    setPixelOf(expected, c.x1 + j, c.y1 + i,
                               direction > 0 ? pixelOf(old, c.x1 + i, y2 - j)
                                             : pixelOf(old, x2 - i, c.y1 + j));
                }
            }
            EXPECT_TRUE(sameImage(turned, expected))
                << "square at " << c.x1 << "," << c.y1 << " turned " << direction;
            // The stored selection is not trimmed: the 9 × 9 case still ends at column 21, though
            // only columns up to 15 were turned.
            EXPECT_EQ(editor.selection.lastColumn, c.selection.lastColumn);
        }
    }
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(RotateMirrorTest, ASelectionThatIsNotSquareIsRefusedWithOneToneAndNothingChanges) {
    const struct {
        Selection selection;
        int tones;
    } cases[] = {
        {{1, 1, 4, 2, 1}, 1},
        {{0, 0, 15, 7, 1}, 1},   // the whole 16 × 8 sprite, selected
        {{12, 2, 17, 7, 1}, 1},  // 6 × 6, cut by the sprite to 4 × 6
        {{16, 0, 20, 4, 2}, 0},  // wholly right of the sprite: nothing happens at all
    };
    for (const auto& c : cases) {
        // The host keeps its tones across the cases, so only the difference belongs to this one.
        const int tonesBefore = errorTones(host);
        const SpriteImage old = randomSprite(16, 8, 30);
        makeCurrent(old);
        editor.selection = c.selection;
        rotateSprite(+1);
        EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << c.selection.firstColumn;
        EXPECT_EQ(errorTones(host) - tonesBefore, c.tones) << c.selection.firstColumn;
        EXPECT_EQ(editor.spriteWidth, 16);
    }
}

// new(X2 − i, y) = old(X1 + i, y) for the columns; new(x, Y2 − i) = old(x, Y1 + i) for the rows.
SpriteImage mirrored(const SpriteImage& old, int x1, int y1, int x2, int y2, bool columns) {
    SpriteImage result = old;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // For columns 2 to 6, i runs from 0 to 4: old column 2 lands in column 6, and old
            // column 4 stays where it is. Pixels outside the rectangle keep their values from the
            // copy.
            const int i = columns ? x - x1 : y - y1;
            if (columns) {
                setPixelOf(result, x2 - i, y, pixelOf(old, x1 + i, y));
            } else {
                setPixelOf(result, x, y2 - i, pixelOf(old, x, y1 + i));
            }
        }
    }
    return result;
}

TEST_F(RotateMirrorTest, MirrorsFlipTheWorkRectangleAndTwiceGiveItBack) {
    const struct {
        int w, h;
        Selection selection;
        int x1, y1, x2, y2;
    } cases[] = {
        {13, 7, {}, 0, 0, 12, 6},
        {12, 12, {}, 0, 0, 11, 11},
        {1, 9, {}, 0, 0, 0, 8},
        {16, 8, {2, 1, 6, 5, 1}, 2, 1, 6, 5},
        {16, 8, {9, 0, 14, 3, 3}, 9, 0, 14, 3},     // made in sprite 3
        {16, 8, {10, 4, 30, 30, 1}, 10, 4, 15, 7},  // cut to the sprite
    };
    unsigned seed = 40;
    for (const auto& c : cases) {
        for (bool columns : {true, false}) {
            const SpriteImage old = randomSprite(c.w, c.h, seed++);
            makeCurrent(old);
            // An empty selection means the whole sprite, as the expected corners of the first
            // three cases show.
            editor.selection = c.selection;
            columns ? mirrorColumns() : mirrorRows();
            EXPECT_TRUE(
                sameImage(currentSpriteImage(), mirrored(old, c.x1, c.y1, c.x2, c.y2, columns)))
                << c.w << "x" << c.h << " from " << c.x1 << (columns ? " columns" : " rows");
            columns ? mirrorColumns() : mirrorRows();
            EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "twice";
        }
    }
}

TEST_F(RotateMirrorTest, OddWidthKeepsTheMiddleAndOneColumnOrRowIsUnchanged) {
    const SpriteImage old = randomSprite(13, 7, 50);
    makeCurrent(old);
    mirrorColumns();
    for (int y = 0; y < 7; ++y) {
        // Of 13 columns, column x goes to 12 − x, so column 6 maps to itself while 0 and 12 trade
        // places.
        EXPECT_EQ(pixelOf(currentSpriteImage(), 6, y), pixelOf(old, 6, y));
        EXPECT_EQ(pixelOf(currentSpriteImage(), 0, y), pixelOf(old, 12, y));
    }
    makeCurrent(old);
    editor.selection = {5, 0, 5, 6, 1};
    mirrorColumns();
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "one column wide";
    // The sprite is not loaded again from here on, so a step that changed it would fail the later
    // checks too.
    editor.selection = {0, 3, 12, 3, 1};
    mirrorRows();
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "one row high";
    editor.selection = {0, 7, 12, 9, 1};
    mirrorRows();
    EXPECT_TRUE(sameImage(currentSpriteImage(), old)) << "below the sprite: nothing";
}

}  // namespace
