/*
 * Plays scripted mouse and keyboard input through the running editor and checks what it leaves in
 * the sprite, the editor state and on the screen. Calls on scenario.host only queue steps;
 * scenario.run() plays them in order, and a then() callback looks at the state between two steps,
 * which is the way to see an open menu or a passing colour. Checks after run() see the final
 * state. The sprite table, editor and screen are globals, so each case builds its own
 * EditorScenario and counts on starting with a blank 12 × 12 sprite, PENCIL and colour 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "editor/core/editor.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

// Pixels lie row by row, 12 to a row, so (5, 5) is index 65. Valid only while sprite 1 keeps its
// start-up width.
int pixel(int column, int row) {
    return spriteTable[1].pixels[row * 12 + column];
}

// Copies the 12 × 12 = 144 pixels in use, because the next scenario works on the same global
// table.
std::vector<std::uint8_t> spritePixels() {
    return {spriteTable[1].pixels.begin(), spriteTable[1].pixels.begin() + 144};
}

// The pixels a drag through the screen points leaves with the PENCIL or the LINE tool; the
// program sees the pointer at each point in a pass or two.
std::vector<std::uint8_t> dragged(const std::vector<std::pair<int, int>>& points, bool line) {
    // A new scenario for each stroke, so that nothing painted by an earlier call is counted in
    // this one.
    EditorScenario scenario;
    if (line) scenario.host.click(267, 20);  // the LINE tool
    // The first point is where the button goes down, so points must not be empty; a single point
    // gives a press and release in place.
    scenario.host.moveTo(points[0].first, points[0].second).press();
    for (std::size_t i = 1; i < points.size(); ++i) {
        scenario.host.moveTo(points[i].first, points[i].second);
    }
    // After the release the pointer goes on to the last cell and rests there. A stroke that failed
    // to end would paint towards (11, 11) and spoil the cell counts.
    scenario.host.release().moveTo(cellX(11), cellY(11)).wait(20);
    scenario.run();
    return spritePixels();
}

// However far the pointer went between two passes, the stroke paints every cell of the line
// between their cells that the LINE tool would, and only those; leaving the grid, up to its edge.
TEST(EventPass, PencilStrokePaintsTheLineFromEachPassToTheNext) {
    const struct {
        const char* stroke;
        std::vector<std::pair<int, int>> points;
        // The longer of the two distances plus one: from (8, 10) to (5, 1) is 3 columns and 9
        // rows, so 10 cells.
        long cells;
    } strokes[] = {
        {"along a row", {{cellX(2), cellY(3)}, {cellX(9), cellY(3)}}, 8},
        {"backwards up a steep slope", {{cellX(8), cellY(10)}, {cellX(5), cellY(1)}}, 10},
        {"a shallow slope", {{cellX(0), cellY(2)}, {cellX(11), cellY(6)}}, 12},
        {"one cell", {{cellX(4), cellY(4)}, {cellX(4) + 2, cellY(4) + 1}}, 1},
    };
    for (const auto& stroke : strokes) {
        // Counting colour 1 as well as comparing the tools matters: two blank sprites would also
        // be equal.
        const std::vector<std::uint8_t> pencil = dragged(stroke.points, false);
        EXPECT_EQ(pencil, dragged(stroke.points, true)) << stroke.stroke;
        EXPECT_EQ(std::count(pencil.begin(), pencil.end(), 1), stroke.cells) << stroke.stroke;
    }
    // A stroke of several passes is the lines between them; off the grid to the right, the
    // line to the pointer's cell there, cut at the sprite's last column.
    const std::vector<std::uint8_t> bent =
        dragged({{cellX(1), cellY(1)}, {cellX(5), cellY(5)}, {cellX(9), cellY(2)}}, false);
    // Draws the same bend as two separate LINE strokes that share the cell (5, 5).
    std::vector<std::uint8_t> lines = dragged({{cellX(1), cellY(1)}, {cellX(5), cellY(5)}}, true);
    const std::vector<std::uint8_t> second =
        dragged({{cellX(5), cellY(5)}, {cellX(9), cellY(2)}}, true);
    // Pixels here are 0 or 1, so OR gives the union of both lines, and the shared cell stays 1.
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] |= second[i];
    EXPECT_EQ(bent, lines);
    // Column 15 is past the last one, 11, so of the line from 8 to 15 only columns 8 to 11 remain.
    const std::vector<std::uint8_t> out =
        dragged({{cellX(8), cellY(3)}, {cellX(15), cellY(3)}}, false);
    for (int column = 0; column < 12; ++column) {
        EXPECT_EQ(out[3 * 12 + column], column >= 8 ? 1 : 0) << "leaving, column " << column;
    }
    // The press itself lands off the grid; the stroke still counts once it comes in, and paints
    // columns 11 down to 9.
    const std::vector<std::uint8_t> in =
        dragged({{cellX(15), cellY(7)}, {cellX(9), cellY(7)}}, false);
    for (int column = 0; column < 12; ++column) {
        EXPECT_EQ(in[7 * 12 + column], column >= 9 ? 1 : 0) << "coming in, column " << column;
    }
}

TEST(EventPass, PencilStrokeEndsWithTheReleaseAndShowsWhatItPaints) {
    EditorScenario scenario;
    // Two strokes with a gap of one cell: the first ends at (6, 3) and the second starts at (8,
    // 3). If the second began from the old position, its line would cross (7, 3).
    scenario.host.moveTo(cellX(2), cellY(3)).press().moveTo(cellX(6), cellY(3)).release();
    scenario.host.moveTo(cellX(8), cellY(3)).press().moveTo(cellX(10), cellY(5)).release();
    scenario.host.moveTo(cellX(11), cellY(11)).wait(20);
    scenario.run();
    for (int column = 2; column <= 6; ++column) EXPECT_EQ(pixel(column, 3), 1) << column;
    EXPECT_EQ(pixel(7, 3), 0) << "a new stroke does not join the last";
    // The second stroke runs diagonally from (8, 3) to (10, 5), so (9, 4) lies on it although the
    // pointer was never sent there.
    EXPECT_EQ(pixel(9, 4), 1);
    EXPECT_EQ(pixel(11, 11), 0) << "painted after the release";
    EXPECT_EQ(screenPixel(cellX(4), cellY(3)), 1) << "the cells are repainted";
    EXPECT_EQ(screenPixel(cellX(9), cellY(4)), 1);
}

TEST(EventPass, SpaceBarPaintsTheCellUnderThePointer) {
    EditorScenario scenario;
    scenario.host.moveTo(cellX(5), cellY(5)).type(" ");
    scenario.run();
    EXPECT_EQ(pixel(5, 5), 1);
    // Exactly one pixel: the key must not leave a trail or paint a neighbour.
    EXPECT_EQ(std::count(spriteTable[1].pixels.begin(), spriteTable[1].pixels.end(), 1), 1);
}

// Paints a cell with 40, then switches to 3, so that getting 40 back can only come from the cell.
// The last argument of click() is the button mask: 2 is the right button, 3 both.
TEST(EventPass, RightButtonAndEnterPickTheColourUnderThePointerOnlyOverTheGrid) {
    EditorScenario scenario;
    scenario.host.click(285, 33);  // swatch 40
    scenario.host.click(cellX(1), cellY(1));
    scenario.host.click(280, 13);  // swatch 3
    scenario.host.then([] { EXPECT_EQ(editor.currentColour, 3); });
    scenario.host.click(cellX(1), cellY(1), 2);
    scenario.host.then([] { EXPECT_EQ(editor.currentColour, 40); });
    scenario.host.moveTo(200, 100).enter();
    scenario.host.then([] { EXPECT_EQ(editor.currentColour, 40) << "Enter off the grid"; });
    // The cell (7, 7) was never painted, so Enter picks 0 there, which shows that the background
    // can be picked like other colours.
    scenario.host.moveTo(cellX(7), cellY(7)).enter();
    scenario.run();
    // Still 40: the right press picked the colour without painting.
    EXPECT_EQ(pixel(1, 1), 40);
    EXPECT_EQ(editor.currentColour, 0);
    EXPECT_TRUE(textDrawnAt("0", 302, 138, 0));
}

// Tries the grid, the tool box, a swatch and the menu bar in one run; the checks expect the
// start-up tool and colour, a blank cell and no menu frame.
TEST(EventPass, BothButtonsAtOnceDoNothing) {
    EditorScenario scenario;
    scenario.host.click(cellX(2), cellY(2), 3);
    scenario.host.click(265, 20, 3);  // LINE
    scenario.host.click(285, 33, 3);  // swatch 40
    scenario.host.click(5, 195, 3);   // FILE
    scenario.run();
    EXPECT_EQ(pixel(2, 2), 0);
    EXPECT_EQ(editor.currentTool, pencilTool);
    EXPECT_EQ(editor.currentColour, 1);
    EXPECT_EQ(screenPixel(10, 153), 0) << "no menu opened";
}

TEST(EventPass, RightPressOnASwatchKeepsTheCurrentColour) {
    EditorScenario scenario;
    scenario.host.click(285, 33, 2);
    scenario.run();
    EXPECT_EQ(editor.currentColour, 1);
}

// Each arrow key steps the pointer one cell, 7 retraces after the press, and never off the
// sprite: at the first or last column or row it stays where it is.
TEST(EventPass, ArrowKeysStepThePointerOneCellInsideTheSprite) {
    const struct {
        std::uint8_t arrow;
        int column, row;                        // where the pointer starts
        std::optional<std::pair<int, int>> to;  // the cell it goes to, none: it stays
    } cases[] = {
        {scan_code::right, 5, 5, {{6, 5}}}, {scan_code::left, 5, 5, {{4, 5}}},
        {scan_code::up, 5, 5, {{5, 4}}},    {scan_code::down, 5, 5, {{5, 6}}},
        {scan_code::right, 11, 5, {}},      {scan_code::left, 0, 5, {}},
        {scan_code::up, 5, 0, {}},          {scan_code::down, 5, 11, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "arrow " << int(c.arrow) << " from " << c.column << ", " << c.row);
        EditorScenario scenario;
        // Both baselines are taken inside the run, once the pointer is in place, so that only what
        // the key causes is counted.
        std::size_t warpsBefore = 0;
        long ticksBefore = 0;
        scenario.host.moveTo(cellX(c.column), cellY(c.row)).then([&] {
            warpsBefore = scenario.host.warps().size();
            ticksBefore = scenario.host.ticks();
        });
        // The script's own wait adds nothing to ticks(), as the 0 expected at an edge shows.
        scenario.host.tapKey(c.arrow, 0, 4).wait(20);
        scenario.run();
        const auto& warps = scenario.host.warps();
        const long ticks = scenario.host.ticks() - ticksBefore;
        if (!c.to) {
            EXPECT_EQ(warps.size(), warpsBefore) << "the pointer stays";
            EXPECT_EQ(ticks, 0) << "and nothing waits";
            continue;
        }
        // ASSERT stops here if no warp came, because back() on an empty list is undefined.
        ASSERT_EQ(warps.size(), warpsBefore + 1);
        EXPECT_EQ(warps.back(), std::make_pair(cellX(c.to->first), cellY(c.to->second)));
        EXPECT_EQ(ticks, 7) << "7 retraces before the warp";
    }
}

TEST(EventPass, ToolBoxChoosesToolsAndLeavingSelectAreaClearsTheSelection) {
    EditorScenario scenario;
    // Buttons are 14 pixels high, so 14 * 4 + 5 = 61 falls in row 5, which covers y 56 to 69.
    scenario.host.click(265, 14 * 4 + 5);  // row 5, SELECT AREA
    scenario.host.then([] {
        EXPECT_EQ(editor.currentTool, selectAreaTool);
        EXPECT_EQ(screenPixel(258, 56), 18) << "row 5 pressed";
        EXPECT_EQ(screenPixel(258, 0), 15) << "row 1 raised";
        // Plants a selection directly instead of dragging one out; its last value is the sprite it
        // belongs to, and 0 there means no selection.
        editor.selection = {1, 1, 2, 2, 1};
    });
    scenario.host.click(265, 14 + 5);  // row 2, LINE
    scenario.run();
    EXPECT_EQ(editor.currentTool, lineTool);
    EXPECT_EQ(editor.selection.sprite, 0);
}

TEST(EventPass, LocationNumbersAppearOnlyWhenThePointerEntersAnotherCell) {
    EditorScenario scenario;
    writeFile("PIXMINT.CFG", {0, 0, 0, 0, 1, 0});
    // The pointer goes to the cell the redraw already took as current, so only the colon is on the
    // screen. Moving on to (3, 4) changes the cell and brings both numbers.
    scenario.host.moveTo(cellX(0), cellY(0));
    scenario.host.then([] {
        EXPECT_TRUE(textDrawnAt(":", 212, 192, 0));
        EXPECT_FALSE(textDrawnAt("0", 200, 192, 0)) << "still the cell of the redraw";
    });
    scenario.host.moveTo(cellX(3), cellY(4));
    scenario.run();
    EXPECT_TRUE(textDrawnAt("3", 200, 192, 0));
    EXPECT_TRUE(textDrawnAt("4", 217, 192, 0));
    EXPECT_EQ(screenPixel(18, 24), 15) << "cursor frame on cell (3, 4)";
}

TEST(EventPass, FileMenuOpensAtItsPlaceAndEscapeClosesIt) {
    EditorScenario scenario;
    // The menu has to be examined in then(), while it is open, since Escape redraws the screen.
    // Its frame covers x 10 to 42 and y 153 to 189, with entries 8 rows apart from y 157.
    scenario.host.click(5, 195);
    scenario.host.then([] {
        EXPECT_EQ(screenPixel(10, 153), 15) << "raised frame, top left";
        EXPECT_EQ(screenPixel(42, 189), 18) << "bottom right corner";
        EXPECT_EQ(screenPixel(42, 153), 8);
        EXPECT_EQ(screenPixel(43, 189), 0);
        EXPECT_TRUE(textDrawnAt("NEW", 15, 157, 0));
        EXPECT_TRUE(textDrawnAt("LOAD", 15, 165, 0));
        EXPECT_TRUE(textDrawnAt("SAVE", 15, 173, 0));
        EXPECT_TRUE(textDrawnAt("EXIT", 15, 181, 0));
        EXPECT_EQ(screenPixel(0, 190), 18) << "FILE drawn pressed";
        EXPECT_TRUE(textDrawnAt("FILE", 4, 193, 0)) << "pressed text one row lower";
    });
    scenario.host.escape();
    scenario.run();
    EXPECT_EQ(screenPixel(10, 153), 0) << "closed and the screen redrawn";
    EXPECT_EQ(machine.mode, DisplayMode::graphics);
}

TEST(EventPass, MenuCursorKeysWrapAndMoveThePointerAlong) {
    // Entry n starts at y 145 + 4 + 8 * (n - 1), so y 150 is on entry 1. Up wraps from there to
    // entry 5 and warps the pointer to y 181, keeping x at 80; Enter then chooses SELECT AREA.
    EditorScenario scenario;
    scenario.host.moveTo(66, 195).type(" ");  // TOOLS by the space bar
    scenario.host.moveTo(80, 150);            // over entry 1
    scenario.host.arrow(scan_code::up);
    scenario.host.then(
        [&] { EXPECT_EQ(scenario.host.warps().back(), std::make_pair(80, 145 + 4 + 4 * 8)); });
    scenario.host.enter();
    scenario.run();
    EXPECT_EQ(editor.currentTool, selectAreaTool);
}

TEST(EventPass, MenuClosedWithoutAChoiceKeepsTheTool) {
    // In both runs the pointer ends on entry 2 (y 157 to 164), so a choice made by a mere release
    // or by hovering would change the tool.
    for (const bool held : {false, true}) {
        EditorScenario scenario;
        if (held) {
            // The button still down when the menu opens: the release over an entry chooses
            // nothing.
            scenario.host.moveTo(66, 195).press().moveTo(80, 158).release();
        } else {
            scenario.host.click(66, 195).moveTo(80, 158);
        }
        scenario.host.escape();
        scenario.run();
        EXPECT_EQ(editor.currentTool, pencilTool) << (held ? "held" : "clicked");
    }
}

TEST(EventPass, SpaceOverFileDoesNothingButOverDrawOpensIt) {
    EditorScenario scenario;
    // The pixel checked is the corner that the FILE menu's frame lights when a click opens it.
    scenario.host.moveTo(5, 195).type(" ");
    scenario.host.then([] { EXPECT_EQ(screenPixel(10, 153), 0); });
    scenario.host.moveTo(40, 195).type(" ");
    scenario.host.then([] { EXPECT_EQ(screenPixel(40, 129), 15) << "DRAW menu frame"; });
    scenario.host.escape();
    scenario.run();
}

}  // namespace
