/*
 * Runs the dialogs that set a sprite's size and stretch it, from the Draw menu entry through
 * clicks in the pick area to OK, Cancel or Esc. Each test loads a sprite whose colours are
 * computed from the coordinates, so a colour found later tells which old pixel it came from.
 * Callbacks read the screen while a dialog is open; the sprite, the editor's size fields and the
 * redrawn screen are read after run(). Setting the size crops or pads with colour 0, while
 * stretching repeats or drops old columns and rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/core/editor.h"
#include "tests/editing/dialog_script.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

constexpr int setSizeEntry = 3;
constexpr int stretchEntry = 4;

// The point of the pick area that makes the sprite w × h.
void pick(ScriptedHost& host, int w, int h) {
    // The pick area starts at (75, 45), which stands for 1 × 1, hence the offsets one lower: 20 ×
    // 8 is picked at (94, 52).
    host.click(74 + w, 44 + h);
}
void pressOk(ScriptedHost& host) {
    // The wait leaves the dialog time to end and the screen to be redrawn before the script goes
    // on or stops.
    host.click(100, 141).wait(40);
}
void pressCancel(ScriptedHost& host) {
    host.click(160, 141).wait(40);
}

// Never gives 0, so old pixels differ from the colour 0 of padding. In a 12 × 12 sprite the values
// run from 1 to 144 without a repeat, so a moved pixel shows up as well.
int numbered(int x, int y) {
    return 1 + (x + 12 * y) % 200;
}

TEST(SizeDialogs, OkAtOnceKeepsTheSprite) {
    for (int entry : {setSizeEntry, stretchEntry}) {
        EditorScenario scenario;
        useSprite(scenario.host, 12, 12, numbered);
        std::vector<int> before;
        scenario.host.then([&] { before = spritePixels(); });
        chooseDrawEntry(scenario.host, entry);
        pressOk(scenario.host);
        scenario.run();
        EXPECT_EQ(spriteTable[1].width, 12) << entry;
        EXPECT_EQ(spriteTable[1].height, 12) << entry;
        EXPECT_EQ(spritePixels(), before) << entry;
        // With cells of 6 pixels, (6, 6) is the first pixel of cell (1, 1), whose colour is 1 + 13
        // = 14.
        EXPECT_EQ(screenPixel(6, 6), numbered(1, 1)) << "redrawn grid, entry " << entry;
    }
}

TEST(SizeDialogs, SetSizeCropsAndPadsFromTheTopLeftCorner) {
    EditorScenario scenario;
    useSprite(scenario.host, 12, 12, numbered);
    chooseDrawEntry(scenario.host, setSizeEntry);
    bool titled = false;
    scenario.host.then([&] { titled = textDrawnAt("SET SPRITE SIZE", 90, 33, 0); });
    pick(scenario.host, 20, 8);
    // One flag for all 64 × 64 places gives a single failure instead of up to 4096.
    bool previewShowsResult = true;
    scenario.host.then([&] {
        EXPECT_TRUE(textDrawnAt("8", 160, 68, 0));
        EXPECT_TRUE(textDrawnAt("20", 160, 93, 0));
        for (int y = 45; y <= 108; ++y) {
            for (int x = 75; x <= 138; ++x) {
                const int column = x - 75, row = y - 45;
                int expected = 7;
                // Inside the new 20 × 8 area the first 12 columns keep their old pixels and
                // columns 12 to 19 are padding; the rest of the pick area stays in colour 7. Old
                // rows 8 to 11 are cropped.
                if (column < 20 && row < 8) expected = column < 12 ? numbered(column, row) : 0;
                if (screenPixel(x, y) != expected) previewShowsResult = false;
            }
        }
    });
    pressOk(scenario.host);
    scenario.run();
    EXPECT_TRUE(titled);
    EXPECT_TRUE(previewShowsResult);
    // The sizes are asserted first because the loop below indexes the pixels by a width of 20 and
    // a height of 8.
    ASSERT_EQ(spriteTable[1].width, 20);
    ASSERT_EQ(spriteTable[1].height, 8);
    EXPECT_EQ(editor.spriteWidth, 20);
    EXPECT_EQ(editor.spriteHeight, 8);
    const std::vector<int> pixels = spritePixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixels[y * 20 + x], x < 12 ? numbered(x, y) : 0) << x << "," << y;
    }
}

TEST(SizeDialogs, PickAreaCornersGiveTheSmallestAndLargestSizes) {
    // The two corners are 75 − 74 = 1 and 138 − 74 = 64, the ends of the range. The cell size must
    // follow the new sprite size: 6 screen pixels for a side of 1, but 2 for a side of 64.
    const struct { int x, y, size, cell; } corners[] = {{75, 45, 1, 6}, {138, 108, 64, 2}};
    for (const auto& c : corners) {
        EditorScenario scenario;
        useSprite(scenario.host, 12, 12, numbered);
        chooseDrawEntry(scenario.host, setSizeEntry);
        scenario.host.click(c.x, c.y);
        pressOk(scenario.host);
        scenario.run();
        EXPECT_EQ(spriteTable[1].width, c.size);
        EXPECT_EQ(spriteTable[1].height, c.size);
        EXPECT_EQ(editor.cellWidth, c.cell);
        EXPECT_EQ(editor.cellHeight, c.cell);
        EXPECT_EQ(spriteTable[1].pixels[0], numbered(0, 0));
    }
}

TEST(SizeDialogs, HoldingTheButtonInThePickAreaFollowsThePointerUntilReleased) {
    EditorScenario scenario;
    useSprite(scenario.host, 12, 12, numbered);
    chooseDrawEntry(scenario.host, setSizeEntry);
    bool followed = false;
    scenario.host.moveTo(80, 50).press().moveTo(90, 60).then([&] {
        // Column and row 15 are the last of the new size and lie past the old 12, so they show
        // padding; column 16 is already outside and shows colour 7.
        followed = textDrawnAt("16", 160, 68, 0) && textDrawnAt("16", 160, 93, 0) &&
                   screenPixel(75 + 15, 45 + 15) == 0 && screenPixel(75 + 16, 45) == 7;
    });
    // If the dialog still followed the pointer after the release, the move to (120, 100) would
    // make the size 46 × 56. It must stay at 90 − 74 by 60 − 44, which is 16 × 16.
    scenario.host.release().moveTo(120, 100).moveTo(100, 141).press().release().wait(40);
    scenario.run();
    EXPECT_TRUE(followed);
    EXPECT_EQ(spriteTable[1].width, 16);
    EXPECT_EQ(spriteTable[1].height, 16);
}

TEST(SizeDialogs, CancelOrEscAfterClicksChangesNothing) {
    const struct {
        int entry;
        bool byEscape;
    } cases[] = {
        {setSizeEntry, false}, {stretchEntry, false}, {setSizeEntry, true}, {stretchEntry, true}};
    for (const auto& [entry, byEscape] : cases) {
        EditorScenario scenario;
        useSprite(scenario.host, 12, 12, numbered);
        std::vector<int> before;
        scenario.host.then([&] { before = spritePixels(); });
        chooseDrawEntry(scenario.host, entry);
        pick(scenario.host, 30, 5);
        pick(scenario.host, 64, 64);
        // The last pick leaves 3 × 40 pending, different from 12 × 12 in both directions, so a
        // cancel that applied either side would be seen.
        pick(scenario.host, 3, 40);
        scenario.host.click(100, 137).click(100, 146).click(86, 141);  // not on a button
        scenario.host.click(100, 141, 2).click(100, 141, 3);           // only the left button alone
        if (byEscape) {
            // The "c" typed first is used up by the dialog and fills nothing afterwards.
            scenario.host.type("c").escape().wait(40);
        } else {
            pressCancel(scenario.host);
        }
        scenario.run();
        EXPECT_EQ(spriteTable[1].width, 12) << entry;
        EXPECT_EQ(spriteTable[1].height, 12) << entry;
        EXPECT_EQ(editor.spriteWidth, 12);
        EXPECT_EQ(editor.cellWidth, 6);
        EXPECT_EQ(spritePixels(), before) << entry;
        // Twelve cells of 6 pixels end at 71, so (100, 100) lies outside the grid on the bare
        // background.
        EXPECT_EQ(screenPixel(100, 100), 0) << "the dialog ended and the screen was redrawn";
    }
}

// Old pixel (L, K) has colour 10 + L + w × K; the stretched sprite lists old columns and rows.
TEST(SizeDialogs, StretchTakesTheLastBoxAtRoundedSinglePrecisionPlaces) {
    // The lists fit old column L starting at 75 + L × new ÷ old, rounded half to even, with each
    // later box covering the earlier ones. For 8 to 4 the scale is 0.5: L = 1, 2 and 3 start at
    // 75.5, 76 and 76.5, which all round to 76, so new column 1 shows old column 3. L = 5, 6 and 7
    // all land on 78, so new column 3 shows 7. Rows work the same way from 45.
    const struct {
        int w, h, newW, newH;
        std::vector<int> columns, rows;
    } cases[] = {
        {2, 2, 4, 4, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {8, 1, 4, 1, {0, 3, 4, 7}, {0}},
        {2, 1, 5, 1, {0, 0, 0, 1, 1}, {0}},
        {3, 3, 5, 5, {0, 0, 1, 2, 2}, {0, 0, 1, 2, 2}},
        {1, 1, 64, 1, std::vector<int>(64, 0), {0}},
        {12, 12, 6, 6, {0, 3, 4, 7, 8, 11}, {0, 3, 4, 7, 8, 11}},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        const int w = c.w;
        useSprite(scenario.host, c.w, c.h, [w](int x, int y) { return 10 + x + w * y; });
        chooseDrawEntry(scenario.host, stretchEntry);
        pick(scenario.host, c.newW, c.newH);
        pressOk(scenario.host);
        scenario.run();
        ASSERT_EQ(spriteTable[1].width, c.newW);
        ASSERT_EQ(spriteTable[1].height, c.newH);
        const std::vector<int> pixels = spritePixels();
        for (int y = 0; y < c.newH; ++y) {
            for (int x = 0; x < c.newW; ++x) {
                EXPECT_EQ(pixels[y * c.newW + x], 10 + c.columns[x] + c.w * c.rows[y])
                    << c.w << " x " << c.h << " to " << c.newW << " x " << c.newH << " at " << x
                    << "," << y;
            }
        }
    }
}

// The stretch reads the old pixels from a 1:1 copy at the screen's top-left corner, over the
// grid; the boxes are one pixel wider and higher than the scale, so the last ones pass the new
// size.
TEST(SizeDialogs, StretchPreviewBoxesReachPastTheNewSize) {
    // The far corner is (75 + newW, 45 + newH), one past the last pixel of the new size: 4 × 4
    // ends at (78, 48), but its last box ends at (79, 49).
    const struct {
        int w, h, newW, newH;
        int lastX, lastY;  // the far corner of the last box drawn
    } cases[] = {{2, 2, 4, 4, 79, 49}, {1, 1, 64, 1, 139, 46}, {3, 1, 5, 1, 80, 46}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        // The factor 4 is larger than the widest sprite here, so no two pixels share a colour: 2 ×
        // 2 gives 30, 31, 34 and 35.
        auto pixel = [](int x, int y) { return 30 + x + 4 * y; };
        useSprite(scenario.host, c.w, c.h, pixel);
        chooseDrawEntry(scenario.host, stretchEntry);
        bool sourceCopyShown = false;
        scenario.host.then([&] {
            sourceCopyShown = textDrawnAt("STRETCH SPRITE", 93, 33, 0);
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    if (screenPixel(x, y) != pixel(x, y)) sourceCopyShown = false;
                }
            }
        });
        pick(scenario.host, c.newW, c.newH);
        int farCorner = -1, beyond = -1;
        scenario.host.then([&] {
            farCorner = screenPixel(c.lastX, c.lastY);
            beyond = screenPixel(c.lastX + 1, c.lastY);
        });
        // The script stops with neither OK nor Cancel pressed, as only the open dialog matters
        // here.
        scenario.run();
        const int lastColour = pixel(c.w - 1, c.h - 1);
        EXPECT_TRUE(sourceCopyShown) << c.w;
        EXPECT_EQ(farCorner, lastColour) << c.w;
        EXPECT_NE(beyond, lastColour) << c.w;
    }
}

// A sprite file may hold a record of width or height 0; such a sprite has no pixels to scale
// and is never divided by. Its new room is colour 0 in both dialogs, and OK without a pick keeps
// it as it was.
TEST(SizeDialogs, SpriteWithoutPixelsGrowsIntoColourZero) {
    for (int entry : {setSizeEntry, stretchEntry}) {
        for (bool picked : {true, false}) {
            EditorScenario scenario;
            // One side of 0 is enough to leave no pixels, while the height of 5 shows whether OK
            // without a pick keeps the other side.
            useSprite(scenario.host, 0, 5, numbered);
            chooseDrawEntry(scenario.host, entry);
            if (picked) pick(scenario.host, 3, 2);
            pressOk(scenario.host);
            scenario.run();
            EXPECT_EQ(spriteTable[1].width, picked ? 3 : 0) << entry;
            EXPECT_EQ(spriteTable[1].height, picked ? 2 : 5) << entry;
            // A pick of 3 × 2 must give six pixels of colour 0; without a pick the sprite stays 0
            // × 5 and the list is empty.
            EXPECT_EQ(spritePixels(), std::vector<int>(picked ? 6 : 0, 0)) << entry;
            EXPECT_EQ(screenPixel(100, 100), 0) << "the dialog ended, entry " << entry;
        }
    }
}

}  // namespace
