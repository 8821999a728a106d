/*
 * Checks floodFill first by direct calls and then through the editor's f key. The direct tests
 * compare whole sprite slots with small sprites drawn as text, with a slow reference fill on
 * random sprites, and with sprites of 8192 pixels. The key tests queue a sprite setup, a colour
 * choice, a pointer move and the key on a scripted host, then look at the sprite, the screen and
 * the undo count after scenario.run(). Both halves build their drawn sprites with spriteOf, which
 * also marks the room past the pixels so that stray writes show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editing/flood_fill.h"
#include "editor/core/editor.h"
#include "editor/core/undo_history.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

// Sprites drawn as text: a digit is that colour, '.' colour 0, '#' colour 1.
int colourOf(char c) {
    // Any other character is taken as a digit by its distance from '0', so the drawings may use
    // only digits, '.' and '#'.
    return c == '.' ? 0 : c == '#' ? 1 : c - '0';
}

// The first row sets the width, so there must be at least one row and none may be shorter than the
// first.
SpriteImage spriteOf(const std::vector<std::string>& rows) {
    SpriteImage image;
    image.width = static_cast<std::int16_t>(rows[0].size());
    image.height = static_cast<std::int16_t>(rows.size());
    image.pixels.fill(77);  // the room past the pixels, which no fill may touch
    for (int y = 0; y < image.height; ++y) {
        // setPixelOf finds the pixel through image.width, which is why the size is set before this
        // loop.
        for (int x = 0; x < image.width; ++x) setPixelOf(image, x, y, colourOf(rows[y][x]));
    }
    return image;
}

// The limits are first column, first row, last column and last row. 9999 lies beyond even the
// 8192-pixel side used below, so this limit relies on floodFill cutting it to the sprite.
constexpr WorkRectangle wholeSprite{0, 0, 9999, 9999};

TEST(FloodFill, FillsTheFourConnectedRegionOfTheSeedsColourWithinTheLimit) {
    // Both ends of a limit are inclusive: {1, 1, 3, 2} covers columns 1 to 3 of rows 1 and 2, so
    // that case fills six cells.
    const struct {
        const char* name;
        std::vector<std::string> before;
        Cell seed;
        WorkRectangle limit;
        int colour;
        std::vector<std::string> after;
    } cases[] = {
        {"outside a ring, the hole stays",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {0, 0},
         wholeSprite,
         5,
         {"555555", "5####5", "5#..#5", "5####5", "555555"}},
        {"inside a ring, the outside stays",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {3, 2},
         wholeSprite,
         5,
         {"......", ".####.", ".#55#.", ".####.", "......"}},
        {"a diagonal wall holds: corners do not join",
         {".#...", "#.#..", ".#.#.", "..#.#", "...#."},
         {0, 0},
         wholeSprite,
         5,
         {"5#...", "#.#..", ".#.#.", "..#.#", "...#."}},
        {"a diagonal line is no region: only the seed cell",
         {"#....", ".#...", "..#..", "...#.", "....#"},
         {2, 2},
         wholeSprite,
         5,
         {"#....", ".#...", "..5..", "...#.", "....#"}},
        {"the region winds up, down and back",
         {"...#...", ".#.#.#.", ".#.#.#.", ".#...#.", ".#####.", "#......"},
         {0, 0},
         wholeSprite,
         3,
         {"333#333", "3#3#3#3", "3#3#3#3", "3#333#3", "3#####3", "#333333"}},
        {"the limit stops the region",
         {"......", "......", "......", "......"},
         {2, 1},
         {1, 1, 3, 2},
         4,
         {"......", ".444..", ".444..", "......"}},
        {"a seed outside the limit fills nothing",
         {"......", "......", "......"},
         {0, 0},
         {2, 1, 4, 2},
         4,
         {"......", "......", "......"}},
        {"a limit past the sprite is cut to it",
         {"....", "....", "...."},
         {3, 2},
         {2, 1, 40, 40},
         6,
         {"....", "..66", "..66"}},
        {"a sprite of one colour fills whole",
         {"2222222", "2222222", "2222222"},
         {6, 0},
         wholeSprite,
         9,
         {"9999999", "9999999", "9999999"}},
        {"the seed's own colour changes nothing",
         {"..##", ".#..", "...."},
         {0, 2},
         wholeSprite,
         0,
         {"..##", ".#..", "...."}},
        {"a one-pixel sprite", {"7"}, {0, 0}, wholeSprite, 8, {"8"}},
    };
    for (const auto& c : cases) {
        SpriteImage sprite = spriteOf(c.before);
        const SpriteImage expected = spriteOf(c.after);
        // Counted before the call, because floodFill changes the sprite in place. The count is
        // what floodFill must return: 6 for the case with the inner limit, 0 where the seed
        // already has the fill colour.
        int differing = 0;
        for (std::size_t i = 0; i < sprite.pixels.size(); ++i)
            differing += sprite.pixels[i] != expected.pixels[i];
        const int changed = floodFill(sprite, c.seed, c.limit, static_cast<std::uint8_t>(c.colour));
        // Compares the whole slot, so the 77s past the last pixel must survive as well.
        EXPECT_TRUE(sameImage(sprite, expected)) << c.name;
        EXPECT_EQ(changed, differing) << c.name;
    }
}

// The region grown pass by pass over the whole sprite until no cell joins it any more: slow, but
// plainly right.
SpriteImage filledByGrowing(SpriteImage sprite, Cell seed, WorkRectangle r, int colour) {
    // The sprite is passed by value, so the caller's stays as it was for the real fill. The
    // rectangle is not cut here and must already lie inside the sprite.
    const int w = sprite.width;
    const int target = pixelOf(sprite, seed.column, seed.row);
    // A seed outside the rectangle, or one that already has the fill colour, leaves the sprite
    // unchanged.
    if (target == colour || seed.column < r.firstColumn || seed.column > r.lastColumn ||
        seed.row < r.firstRow || seed.row > r.lastRow)
        return sprite;
    std::vector<bool> in(static_cast<std::size_t>(w * sprite.height), false);
    in[static_cast<std::size_t>(seed.row * w + seed.column)] = true;
    // Repeats until a pass adds no cell. Each further pass needs at least one new cell, so the
    // loop ends after at most one pass per cell and a last empty one.
    for (bool grew = true; grew;) {
        grew = false;
        for (int y = r.firstRow; y <= r.lastRow; ++y) {
            for (int x = r.firstColumn; x <= r.lastColumn; ++x) {
                const auto at = static_cast<std::size_t>(y * w + x);
                if (in[at] || pixelOf(sprite, x, y) != target) continue;
                // The edge tests come before the lookups: without them, the cell left of column 0
                // would be the last one of the row above, and the outer rows would index outside
                // the vector. Only the four direct neighbours count, so corners do not join.
                const bool touches =
                    (x > r.firstColumn && in[at - 1]) || (x < r.lastColumn && in[at + 1]) ||
                    (y > r.firstRow && in[at - w]) || (y < r.lastRow && in[at + w]);
                // Marks the cell and asks for another pass. Its right and lower neighbours can
                // still join in this pass, while those to the left and above wait for the next.
                if (touches) in[at] = grew = true;
            }
        }
    }
    // Colours are written only once the region is complete, because the passes compare the
    // sprite's pixels with the target colour.
    for (int i = 0; i < w * sprite.height; ++i) {
        if (in[static_cast<std::size_t>(i)])
            sprite.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(colour);
    }
    return sprite;
}

TEST(FloodFill, AgreesWithTheRegionGrownCellByCellOnRandomSprites) {
    // A fixed seed makes each run try the same sprites, so a reported trial number can be
    // reproduced.
    std::mt19937 random(18);
    for (int trial = 0; trial < 300; ++trial) {
        const int w = 1 + static_cast<int>(random() % 64), h = 1 + static_cast<int>(random() % 64);
        SpriteImage sprite = randomSprite(w, h, static_cast<unsigned>(trial));
        // Two or three colours make large winding regions.
        const int colours = 2 + trial % 2;
        // Only the sprite's own w × h pixels are reduced to the few colours; the rest of the slot
        // stays random, so a write past the end would show.
        for (int i = 0; i < w * h; ++i)
            sprite.pixels[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(sprite.pixels[static_cast<std::size_t>(i)] % colours);
        const Cell seed{static_cast<int>(random() % w), static_cast<int>(random() % h)};
        WorkRectangle limit{0, 0, w - 1, h - 1};
        // Every third trial gets a limit that starts inside the sprite but may run past it, and
        // the seed may fall outside it. With w = 10, x1 = 7 and an extent of 6, the last column is
        // 13.
        if (trial % 3 == 0) {
            const int x1 = static_cast<int>(random() % w), y1 = static_cast<int>(random() % h);
            limit = {x1, y1, x1 + static_cast<int>(random() % w),
                     y1 + static_cast<int>(random() % h)};
        }
        // The reference gets the limit cut to the sprite, column 13 becoming 9 in that example,
        // while floodFill gets it uncut and must do the same itself. The pixels are 0 to colours −
        // 1, so the fill colour is new to the sprite and a fill cannot go unnoticed.
        const SpriteImage expected =
            filledByGrowing(sprite, seed,
                            {limit.firstColumn, limit.firstRow, std::min(limit.lastColumn, w - 1),
                             std::min(limit.lastRow, h - 1)},
                            colours);
        floodFill(sprite, seed, limit, static_cast<std::uint8_t>(colours));
        ASSERT_TRUE(sameImage(sprite, expected)) << w << " x " << h << ", trial " << trial;
    }
}

TEST(FloodFill, FillsTheLargestSpritesASlotHolds) {
    // A comb: teeth of colour 3 down every other column, joined by the top row; between them
    // colour 5. Its one-cell spans leave the most cells waiting at once.
    auto comb = [](int x, int y) { return x % 2 == 0 || y == 0 ? 3 : 5; };
    auto plain = [](int, int) { return 3; };
    const struct {
        int w, h;
        // Each size comes to 8192 pixels, as a block, a single row or a single column. The 64 ×
        // 128 comb has 32 teeth of 128 cells plus 32 joining cells in the top row, a region of
        // 4128.
        std::function<int(int, int)> pattern;
    } cases[] = {
        {64, 128, plain}, {8192, 1, plain}, {1, 8192, plain}, {64, 128, comb}, {128, 64, comb}};
    for (const auto& c : cases) {
        SpriteImage sprite = randomSprite(c.w, c.h, 4);
        int region = 0;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                setPixelOf(sprite, x, y, c.pattern(x, y));
                region += c.pattern(x, y) == 3;
            }
        }
        SpriteImage expected = sprite;
        // Recolouring each 3 is a correct expectation only because all the 3s are connected in
        // both patterns.
        for (int i = 0; i < c.w * c.h; ++i) {
            auto& pixel = expected.pixels[static_cast<std::size_t>(i)];
            if (pixel == 3) pixel = 4;
        }
        // The seed is the bottom left cell, the foot of the first tooth, so in a comb the fill
        // must climb to the top row before it can reach another tooth.
        EXPECT_EQ(floodFill(sprite, {0, c.h - 1}, wholeSprite, 4), region) << c.w << " x " << c.h;
        EXPECT_TRUE(sameImage(sprite, expected)) << c.w << " x " << c.h;
    }
}

// Through the editor: the "f" key over the grid.

// Sprite 1 becomes 12 × 12 with a wall of colour 1 down column 5, colour 0 elsewhere.
void walledSprite() {
    // Twelve copies of one row, so the wall runs the full height and no fill can get around it.
    spriteTable[1] = spriteOf(std::vector<std::string>(12, ".....#......"));
    selectSprite(1);
}

// Palette swatch of colour 40 (column 1, row 8 of the strip).
ScriptedHost& chooseColour40(ScriptedHost& host) {
    return host.click(286, 34);
}

TEST(FloodFillKey, FillsFromTheCellUnderThePointerAndShowsItOnTheGrid) {
    for (const char* key : {"f", "F"}) {
        EditorScenario scenario;
        scenario.host.then(walledSprite);
        // The sprite is set up before the pointer moves to cell (8, 3), which lies to the right of
        // the wall.
        chooseColour40(scenario.host).moveTo(cellX(8), cellY(3)).type(key).wait(20);
        scenario.run();
        // Two far corners on the pointer's side, then the wall, then the cell just behind it.
        EXPECT_EQ(pixelOf(spriteTable[1], 11, 11), 40) << key;
        EXPECT_EQ(pixelOf(spriteTable[1], 6, 0), 40) << key;
        EXPECT_EQ(pixelOf(spriteTable[1], 5, 4), 1) << key << ": the wall";
        EXPECT_EQ(pixelOf(spriteTable[1], 4, 4), 0) << key << ": behind the wall";
        EXPECT_EQ(screenPixel(cellX(10), cellY(10)), 40) << key << ": the grid shows it";
        EXPECT_EQ(screenPixel(cellX(2), cellY(10)), 0) << key;
        EXPECT_EQ(undoStepCount(), 1u) << key;
    }
}

TEST(FloodFillKey, TheSelectionLimitsTheFillOnlyInItsOwnSprite) {
    const struct {
        const char* name;
        // The last member of editor.selection is the number of the sprite it was made in; the
        // current sprite is 1 in both cases.
        int selectionSprite;
        int filledAtCorner;  // (11, 11), outside the selection
    } cases[] = {{"selection in this sprite", 1, 0}, {"selection made in sprite 2", 2, 40}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        scenario.host.then([&] {
            walledSprite();
            editor.selection = {7, 2, 9, 5, c.selectionSprite};
        });
        chooseColour40(scenario.host).moveTo(cellX(8), cellY(3)).type("f").wait(20);
        scenario.run();
        // (7, 2) and (9, 5) are opposite corners of the selection, so its edges belong to the
        // fill. (6, 2) is just outside and turns 40 only when the selection belongs to sprite 2.
        EXPECT_EQ(pixelOf(spriteTable[1], 7, 2), 40) << c.name;
        EXPECT_EQ(pixelOf(spriteTable[1], 9, 5), 40) << c.name;
        EXPECT_EQ(pixelOf(spriteTable[1], 6, 2), c.filledAtCorner) << c.name;
        EXPECT_EQ(pixelOf(spriteTable[1], 11, 11), c.filledAtCorner) << c.name;
    }
}

TEST(FloodFillKey, DoesNothingOffTheGridOrInTheSameColour) {
    const struct {
        const char* name;
        int x, y;
        bool pickColour40;
    } cases[] = {
        {"pointer right of the grid", 200, 30, true},
        {"pointer below the grid", 30, 150, true},
        {"the cell has the current colour already", cellX(8), cellY(3), false},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        SpriteImage before;
        // The copy has to be taken inside the step, since the walled sprite does not exist until
        // the script plays. The step also comes before any colour choice, or its 0 would replace
        // colour 40.
        scenario.host.then([&] {
            walledSprite();
            editor.currentColour = 0;
            before = spriteTable[1];
        });
        // Off the grid, colour 40 is chosen so that a wrong fill would be visible. In the last
        // case the colour stays 0, which is already the colour of cell (8, 3).
        if (c.pickColour40) chooseColour40(scenario.host);
        scenario.host.moveTo(c.x, c.y).type("f").wait(20);
        scenario.run();
        EXPECT_TRUE(sameImage(spriteTable[1], before)) << c.name;
        // A fill that changes nothing must not leave an empty undo step behind.
        EXPECT_EQ(undoStepCount(), 0u) << c.name;
    }
}

}  // namespace
