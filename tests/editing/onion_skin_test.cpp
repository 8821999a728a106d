#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/undo_history.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/editing/dialog_script.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// Three 12 × 12 frames. Sprite 1: colours 40 to 51 by row in its left two thirds, colour 0 on
// the right. Sprite 2: colour 60 below row 5 from column 4, colour 0 elsewhere. Sprite 3: a
// diagonal of colour 70.
int frames(int n, int x, int y) {
    switch (n) {
        case 1:
            return x < 8 ? 40 + y : 0;
        case 2:
            return y >= 6 && x >= 4 ? 60 : 0;
        default:
            return x == y ? 70 : 0;
    }
}

void startOnSprite2WithOnionSkin(ScriptedHost& host, int showGrid) {
    host.then([showGrid] { editor.showGrid = showGrid; });
    loadedSprites(host, {{12, 12}, {12, 12}, {12, 12}}, frames, 2);
    host.moveTo(200, 100).type("o");
}

// Whether every cell at cell size 6 shows the current sprite with the onion skin of the sprite
// before it, that sprite's column c + dc and row r + dr under cell (c, r). The pixels looked at
// are those no cursor frame or selection outline reaches: x and y 1 to 5 of a cell with grid
// lines (the mark 2 to 4), 1 to 4 without them (the mark all of them).
::testing::AssertionResult gridShowsOnionSkin(int dc = 0, int dr = 0) {
    const SpriteImage& current = spriteTable[editor.currentSprite];
    const SpriteImage* previous =
        editor.currentSprite > 1 ? &spriteTable[editor.currentSprite - 1] : nullptr;
    const int g = editor.showGrid;
    const int last = g == 1 ? 5 : 4, markFirst = g == 1 ? 2 : 1, markLast = 4;
    for (int r = 0; r < current.height; ++r) {
        for (int c = 0; c < current.width; ++c) {
            const int own = pixelOf(current, c, r);
            int under = 0;
            const int pc = c + dc, pr = r + dr;
            if (previous && pc >= 0 && pr >= 0 && pc < previous->width && pr < previous->height)
                under = pixelOf(*previous, pc, pr);
            for (int oy = 1; oy <= last; ++oy) {
                for (int ox = 1; ox <= last; ++ox) {
                    const bool inMark =
                        ox >= markFirst && ox <= markLast && oy >= markFirst && oy <= markLast;
                    const int expected = own != 0 ? own : (inMark ? under : 0);
                    const int x = c * 6 + ox, y = r * 6 + oy;
                    if (screenPixel(x, y) != expected) {
                        return ::testing::AssertionFailure()
                               << "cell (" << c << ", " << r << ") at (" << x << ", " << y
                               << "): " << screenPixel(x, y) << " instead of " << expected;
                    }
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> framebuffer() {
    return {machine.framebuffer.begin(), machine.framebuffer.end()};
}

TEST(OnionSkin, TheMarkIsASquareInsideTheCellAtEveryCellSize) {
    struct Mark {
        int x, y, width, height;
    };
    // Sprite 1 all colour 45, sprite 2 all colour 0: cell (2, 1) of sprite 2 shows the mark.
    const struct {
        int w, h, showGrid;
        int cell;  // the cell size that sprites of the size get
        std::optional<Mark> mark;
    } cases[] = {
        {12, 12, 0, 6, Mark{13, 7, 4, 4}},
        {12, 12, 1, 6, Mark{14, 8, 3, 3}},
        {43, 10, 1, 5, Mark{12, 7, 2, 2}},
        {64, 20, 1, 4, Mark{10, 6, 1, 1}},
        {48, 48, 0, 3, Mark{7, 4, 1, 1}},
        {48, 48, 1, 3, Mark{8, 5, 1, 1}},
        {64, 64, 0, 2, Mark{5, 3, 1, 1}},
        // A cell of one pixel has no room but for the sprite's own pixel.
        {64, 64, 1, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        scenario.host.then([&] { editor.showGrid = c.showGrid; });
        loadedSprites(
            scenario.host, {{c.w, c.h}, {c.w, c.h}},
            [](int n, int, int) { return n == 1 ? 45 : 0; }, 2);
        scenario.host.moveTo(300, 150).type("o");
        scenario.run();
        ASSERT_EQ(editor.cellWidth, c.cell);
        for (int y = c.cell; y < 2 * c.cell; ++y) {
            for (int x = 2 * c.cell; x < 3 * c.cell; ++x) {
                const bool line = c.showGrid == 1 && (x == 2 * c.cell || y == c.cell);
                const bool inMark = c.mark && x >= c.mark->x && x < c.mark->x + c.mark->width &&
                                    y >= c.mark->y && y < c.mark->y + c.mark->height;
                EXPECT_EQ(screenPixel(x, y), line     ? 8
                                             : inMark ? 45
                                                      : 0)
                    << c.w << " x " << c.h << " grid " << c.showGrid << " at " << x << "," << y;
            }
        }
    }
}

TEST(OnionSkin, OShowsThePreviousSpriteUnderColourZeroAndTakesItAway) {
    for (int showGrid : {0, 1}) {
        EditorScenario scenario;
        startOnSprite2WithOnionSkin(scenario.host, showGrid);
        bool shownWhileOn = false, stateShown = false;
        scenario.host.then([&] {
            shownWhileOn = gridShowsOnionSkin();
            stateShown = textDrawnAt("ONION", 240, 192, 0);
        });
        scenario.host.type("o");
        scenario.run();
        EXPECT_TRUE(shownWhileOn) << "grid " << showGrid;
        EXPECT_TRUE(stateShown);
        // Cell (0, 0): colour 40 under colour 0; cell (6, 8): sprite 2's own colour 60.
        EXPECT_FALSE(editor.onionSkin);
        EXPECT_EQ(screenPixel(2, 2), 0) << "off again";
        EXPECT_EQ(screenPixel(38, 50), 60);
        EXPECT_TRUE(textDrawnAt("ONION", 240, 192, 7)) << "erased in the panel's colour";
    }
}

TEST(OnionSkin, TheStateStaysClearOfTheWidestMouseLocation) {
    // A 40 × 150 sprite of a file has cells of one pixel and rows of three digits.
    EditorScenario scenario;
    scenario.host.then([] { editor.showMouseLocation = 1; });
    loadedSprites(
        scenario.host, {{40, 150}, {40, 150}}, [](int, int, int) { return 0; }, 2);
    scenario.host.type("o").moveTo(39, 149).moveTo(38, 148);
    scenario.run();
    EXPECT_TRUE(textDrawnAt("38", 200, 192, 0));
    EXPECT_TRUE(textDrawnAt("148", 217, 192, 0));
    EXPECT_TRUE(textDrawnAt("ONION", 240, 192, 0));
}

TEST(OnionSkin, SpriteOneShowsNothingUnderIt) {
    EditorScenario scenario;
    loadedSprites(scenario.host, {{12, 12}, {12, 12}}, frames, 2);
    scenario.host.moveTo(200, 100).type("o").type(",");
    scenario.run();
    ASSERT_EQ(editor.currentSprite, 1);
    EXPECT_TRUE(gridShowsOnionSkin());
    EXPECT_EQ(screenPixel(60, 2), 0) << "sprite 1's colour-0 cells stay empty";
    EXPECT_TRUE(textDrawnAt("ONION", 240, 192, 0)) << "the state stays on";
}

TEST(OnionSkin, FramesOfOtherSizesLieAsThePreviewCentresThem) {
    const struct {
        std::vector<std::pair<int, int>> sizes;
        int dc, dr;  // the previous sprite's column and row under column 0 and row 0
    } cases[] = {
        {{{12, 12}, {8, 6}}, 2, 3},
        {{{8, 6}, {12, 12}}, -2, -3},
        // The canvas is the largest frame's, here sprite 3's: sprite 1 lies 1 in, sprite 2 3 in.
        {{{9, 9}, {6, 6}, {12, 12}}, 2, 2},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        loadedSprites(
            scenario.host, c.sizes, [](int n, int x, int y) { return n == 1 ? 40 + x + y : 0; }, 2);
        scenario.host.moveTo(200, 100).type("o");
        scenario.run();
        EXPECT_TRUE(gridShowsOnionSkin(c.dc, c.dr)) << c.dc << "," << c.dr;
    }
}

// Every way the grid's cells are painted again keeps the view.
TEST(OnionSkin, EveryRepaintOfTheGridKeepsTheView) {
    const struct {
        const char* action;
        std::function<void(ScriptedHost&)> perform;
        int dc = 0, dr = 0;
    } actions[] = {
        {"pencil in colour 0 over a pixel",
         [](ScriptedHost& h) { h.click(281, 2).click(cellX(6), cellY(8)); }},
        {"pencil over the onion skin", [](ScriptedHost& h) { h.click(cellX(1), cellY(1)); }},
        {"pencil stroke",
         [](ScriptedHost& h) {
             h.click(281, 2).moveTo(cellX(5), cellY(9)).press().moveTo(cellX(6), cellY(9));
             h.moveTo(cellX(7), cellY(7)).moveTo(cellX(2), cellY(7)).release();
         }},
        {"space bar", [](ScriptedHost& h) { h.moveTo(cellX(3), cellY(3)).type(" "); }},
        {"line",
         [](ScriptedHost& h) {
             h.click(265, 19).moveTo(cellX(0), cellY(0)).press().moveTo(cellX(9), cellY(4));
             h.release();
         }},
        {"flood fill", [](ScriptedHost& h) { h.moveTo(cellX(6), cellY(8)).type("f"); }},
        {"fill", [](ScriptedHost& h) { h.click(281, 2).type("c"); }},
        {"scroll button", [](ScriptedHost& h) { clickToolRow(h, 9); }},
        {"shift and arrow",
         [](ScriptedHost& h) { h.shift(true).arrow(scan_code::down).shift(false); }},
        {"rotate", [](ScriptedHost& h) { clickToolRow(h, 6); }},
        {"mirror", [](ScriptedHost& h) { clickToolRow(h, 13); }},
        {"undo", [](ScriptedHost& h) { h.click(cellX(1), cellY(1)).tapKey(44, 26, 12); }},
        {"redo",
         [](ScriptedHost& h) {
             h.click(cellX(1), cellY(1)).tapKey(44, 26, 12).tapKey(21, 25, 12);
         }},
        {"next sprite", [](ScriptedHost& h) { h.type("."); }},
        {"next sprite button", [](ScriptedHost& h) { h.click(312, 195); }},
        {"previous sprite", [](ScriptedHost& h) { h.type(","); }},
        {"grid lines switched", [](ScriptedHost& h) { h.click(150, 195).click(150, 157); }},
        {"set sprite size to 10 x 10",
         [](ScriptedHost& h) {
             chooseDrawEntry(h, 3);
             h.click(74 + 10, 44 + 10).click(100, 141).wait(40);
         },
         1, 1},
        {"test view", [](ScriptedHost& h) { h.type("t").wait(20).type("z"); }},
        {"sprite information", [](ScriptedHost& h) { h.click(290, 174).wait(20).escape(); }},
        {"colour editor", [](ScriptedHost& h) { h.click(290, 160).wait(20).click(100, 141); }},
        {"animation preview", [](ScriptedHost& h) { h.type("a").wait(20).type("z"); }},
    };
    for (int showGrid : {0, 1}) {
        for (const auto& a : actions) {
            EditorScenario scenario;
            startOnSprite2WithOnionSkin(scenario.host, showGrid);
            a.perform(scenario.host);
            scenario.host.moveTo(200, 100).wait(20);
            scenario.run();
            EXPECT_TRUE(gridShowsOnionSkin(a.dc, a.dr)) << a.action << ", grid " << showGrid;
        }
    }
}

TEST(OnionSkin, APencilStrokeRepaintsOneCell) {
    EditorScenario scenario;
    startOnSprite2WithOnionSkin(scenario.host, 0);
    std::vector<std::uint8_t> before, after;
    // Colour 0 over sprite 2's colour 60 at cell (6, 8): the onion skin's colour 48 shows there.
    scenario.host.click(281, 2).moveTo(cellX(6), cellY(8)).then([&] { before = framebuffer(); });
    scenario.host.press().then([&] { after = framebuffer(); }).release();
    scenario.run();
    ASSERT_EQ(before.size(), after.size());
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * 320 + x);
            const bool inCell = x >= 36 && x < 42 && y >= 48 && y < 54;
            if (!inCell) {
                ASSERT_EQ(after[at], before[at]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(after[49 * 320 + 37], 48) << "the mark";
    EXPECT_EQ(after[52 * 320 + 40], 48);
}

TEST(OnionSkin, TheCursorFrameAndASelectionDragGiveTheMarksBack) {
    // Without grid lines a cell of two pixels is all ring: the frame covers its mark.
    {
        EditorScenario scenario;
        scenario.host.then([] { editor.showGrid = 0; });
        loadedSprites(
            scenario.host, {{64, 64}, {64, 64}}, [](int n, int, int) { return n == 1 ? 45 : 0; },
            2);
        scenario.host.moveTo(200, 100).type("o").moveTo(7, 7);
        int framed = -1;
        scenario.host.then([&] { framed = screenPixel(7, 7); }).moveTo(21, 21);
        scenario.run();
        EXPECT_EQ(framed, 15);
        EXPECT_EQ(screenPixel(7, 7), 45) << "cell (3, 3)'s mark";
        EXPECT_EQ(screenPixel(6, 6), 0);
    }
    // A selection outline that shrinks is taken away by painting its cells again.
    {
        EditorScenario scenario;
        startOnSprite2WithOnionSkin(scenario.host, 0);
        bool whileDragging = false;
        clickToolRow(scenario.host, 5);
        scenario.host.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(9), cellY(10));
        scenario.host.moveTo(cellX(3), cellY(3)).then([&] {
            whileDragging = gridShowsOnionSkin();
        });
        scenario.host.release();
        scenario.run();
        EXPECT_TRUE(whileDragging);
    }
}

TEST(OnionSkin, IsNeverPartOfTheSpriteTheClipboardOrTheHistory) {
    EditorScenario scenario;
    startOnSprite2WithOnionSkin(scenario.host, 1);
    SpriteImage original;
    std::size_t stepsAfterToggles = 99;
    scenario.host.then([&] { original = spriteTable[2]; }).type("o").type("o");
    scenario.host.then([&] { stepsAfterToggles = undoStepCount(); });
    // Commands that work on a copy of the sprite on the screen, back to where they started.
    clickToolRow(scenario.host, 9);
    clickToolRow(scenario.host, 10);
    for (int k = 0; k < 4; ++k) clickToolRow(scenario.host, 6);
    clickToolRow(scenario.host, 12);
    clickToolRow(scenario.host, 12);
    chooseDrawEntry(scenario.host, 4);  // STRETCH SPRITE at its own size
    scenario.host.click(100, 141).wait(40);
    // The selection over cells that show the onion skin, copied.
    clickToolRow(scenario.host, 5);
    scenario.host.moveTo(cellX(0), cellY(0)).press().moveTo(cellX(7), cellY(7)).release();
    chooseEditEntry(scenario.host, 2);
    scenario.host.moveTo(200, 100).wait(20);
    scenario.run();
    EXPECT_EQ(stepsAfterToggles, 0u) << "switching the view is no step";
    EXPECT_TRUE(sameImage(spriteTable[2], original));
    ASSERT_EQ(clipboard.width, 8);
    ASSERT_EQ(clipboard.height, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelOf(clipboard, x, y), frames(2, x, y));
    }
    EXPECT_TRUE(editor.onionSkin);
    EXPECT_TRUE(gridShowsOnionSkin());
}

}  // namespace
