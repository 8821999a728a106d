/*
 * Drives the line, empty box and filled box tools with scripted pointer input and compares the
 * pixels left in sprite 1 with sets of coordinates. ShapeScenario queues the choice of the tool,
 * each test queues its own moves, presses and callbacks behind it, and run() plays the whole
 * script. Values from the middle of a drag exist only while the script runs, so then() callbacks
 * copy them out for comparison afterwards. Several tests repeat with showSolids 1 and 0, because
 * the two views draw differently during a drag but must leave the same sprite.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/editor.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The corners may come in any order: the loops run from the smaller to the larger coordinate, and
// the edge test compares with the corners as given. A box of one row or column is all edge, so
// filled changes nothing there: (2, 5) to (8, 5) gives the same seven pixels either way.
Pixels box(int x1, int y1, int x2, int y2, bool filled) {
    Pixels pixels;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            const bool edge = x == x1 || x == x2 || y == y1 || y == y2;
            if (filled || edge) pixels.insert({x, y});
        }
    }
    return pixels;
}

// The colour-1 pixels of the 12 × 12 start sprite, which is otherwise colour 0.
Pixels pixelsSet() {
    Pixels pixels;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const int colour = pixelOf(spriteTable[1], x, y);
            if (colour == 1) pixels.insert({x, y});
            // This check is not fatal, so a stray colour is reported with its place and the scan
            // still returns the full set.
            EXPECT_TRUE(colour == 0 || colour == 1) << x << "," << y;
        }
    }
    return pixels;
}

// An editor started with showSolids as given (the options file) and the given tool chosen in
// the tool box.
struct ShapeScenario {
    ShapeScenario(int solids, int tool) {
        // The members are constructed before this body runs, so the options file is written after
        // the EditorScenario exists but before the test calls run().
        writeFile("PIXMINT.CFG", {0, 0, static_cast<std::uint8_t>(solids), 0});
        clickToolRow(scenario.host, tool);
    }
    // Must stay above host: members are initialised in the order of declaration, and host is bound
    // to a part of scenario.
    EditorScenario scenario;
    ScriptedHost& host = scenario.host;
};

struct Drag {
    std::string name;
    int tool;
    std::vector<std::pair<int, int>> pointer;  // screen places: the press, then the moves
    Pixels expected;
};

// The slanted line is written out because its rule is not the nearest row. From (0, 0) to (10, 3)
// the exact height at x = 1 is 0.3, yet the row is 1; the four rows hold runs of 1, 4, 3 and 3
// pixels. Drawn backwards it must give the same set. A pointer past the grid counts as column or
// row 11, so (250, 180) ends a line at (11, 11).
std::vector<Drag> drags() {
    const auto at = [](int column, int row) { return std::pair{cellX(column), cellY(row)}; };
    return {
        {"one-cell line", lineTool, {at(3, 4)}, {{3, 4}}},
        {"one-cell empty box", emptyBoxTool, {at(3, 4)}, {{3, 4}}},
        {"one-cell filled box", filledBoxTool, {at(3, 4)}, {{3, 4}}},
        {"line by the screen's line rule",
         lineTool,
         {at(0, 0), at(10, 3)},
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
        {"the same line drawn backwards",
         lineTool,
         {at(10, 3), at(0, 0)},
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}}},
        {"empty box of a shared row", emptyBoxTool, {at(2, 5), at(8, 5)}, box(2, 5, 8, 5, true)},
        {"filled box of a shared column",
         filledBoxTool,
         {at(7, 1), at(7, 9)},
         box(7, 1, 7, 9, true)},
        {"empty box", emptyBoxTool, {at(2, 2), at(6, 5)}, box(2, 2, 6, 5, false)},
        {"filled box, corners the other way",
         filledBoxTool,
         {at(6, 5), at(2, 2)},
         box(2, 2, 6, 5, true)},
        {"line to a pointer past the grid holds the last column and row",
         lineTool,
         {at(5, 5), {250, 180}},
         {{5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}}},
        {"filled box past the right edge",
         filledBoxTool,
         {at(9, 8), {240, cellY(5)}},
         box(9, 5, 11, 8, true)},
        {"empty box out and back in",
         emptyBoxTool,
         {at(1, 1), at(8, 8), at(3, 3)},
         box(1, 1, 3, 3, false)},
    };
}

TEST(ShapeTools, EachDragSetsThePixelsOfItsShapeInBothViews) {
    for (int solids : {1, 0}) {
        for (const Drag& drag : drags()) {
            ShapeScenario s(solids, drag.tool);
            s.host.moveTo(drag.pointer[0].first, drag.pointer[0].second).press();
            for (std::size_t i = 1; i < drag.pointer.size(); ++i)
                s.host.moveTo(drag.pointer[i].first, drag.pointer[i].second);
            s.host.release();
            s.scenario.run();
            EXPECT_EQ(pixelsSet(), drag.expected) << drag.name << ", showSolids " << solids;
            EXPECT_EQ(errorTones(s.host), 0) << drag.name;
        }
    }
}

TEST(ShapeTools, ASelectionDoesNotLimitTheShape) {
    ShapeScenario s(1, filledBoxTool);
    s.host.then([] { editor.selection = {0, 0, 1, 1, 1}; });
    s.host.moveTo(cellX(3), cellY(3)).press().moveTo(cellX(6), cellY(6)).release();
    s.scenario.run();
    EXPECT_EQ(pixelsSet(), box(3, 3, 6, 6, true));
}

TEST(ShapeTools, WithSolidsTheSpriteHoldsTheShapeAtEveryStep) {
    ShapeScenario s(1, filledBoxTool);
    Pixels far, near;
    // The drag goes out to 49 pixels and back to 9. If a step drew on top of the one before, near
    // would still hold the larger box.
    s.host.moveTo(cellX(2), cellY(2)).press().moveTo(cellX(8), cellY(8));
    s.host.then([&] { far = pixelsSet(); });
    s.host.moveTo(cellX(4), cellY(4)).then([&] { near = pixelsSet(); });
    s.host.release();
    s.scenario.run();
    EXPECT_EQ(far, box(2, 2, 8, 8, true));
    EXPECT_EQ(near, box(2, 2, 4, 4, true)) << "each step starts from the sprite before the drag";
    EXPECT_EQ(screenPixel(cellX(3), cellY(3)), 1) << "the grid shows the shape";
}

TEST(ShapeTools, WithOutlinesOnlyADottedRectangleShowsAndReleaseDrawsTheShape) {
    ShapeScenario s(0, filledBoxTool);
    Pixels during;
    // -1 is no screen colour, so the checks below fail if the callback never runs.
    int corner = -1, gap = -1;
    s.host.moveTo(cellX(2), cellY(2)).press().moveTo(cellX(8), cellY(8));
    s.host.then([&] {
        during = pixelsSet();
        // The bottom side is drawn first, from (12, 54): set, skipped, set...
        corner = screenPixel(12, 54);
        gap = screenPixel(13, 54);
    });
    s.host.release();
    s.scenario.run();
    EXPECT_TRUE(during.empty()) << "the sprite is unchanged while dragging";
    EXPECT_EQ(corner, 15);
    EXPECT_EQ(gap, 8) << "the grid lines drawn under the rubber band";
    EXPECT_EQ(pixelsSet(), box(2, 2, 8, 8, true));
    // With cells of 6 pixels, columns and rows 2 to 8 cover 12 to 53, so the dotted side at 54
    // runs along the first pixel row of cell row 9. That row is outside the shape, hence colour 0
    // once the drag is over.
    EXPECT_EQ(screenPixel(12, 54), 0) << "the rubber band is gone after the drag";
}

TEST(ShapeTools, EscOrTheRightButtonCancelsGivingTheSpriteBackWithOneTone) {
    for (int solids : {1, 0}) {
        for (bool escape : {true, false}) {
            ShapeScenario s(solids, filledBoxTool);
            // A random image replaces the plain start sprite, so that a cancel which merely
            // cleared the shape to colour 0 would not pass.
            const SpriteImage before = randomSprite(12, 12, 7);
            s.host.then([&] { spriteTable[1] = before; });
            s.host.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(9), cellY(9));
            if (escape) {
                s.host.escape();
            } else {
                // Buttons are bits: 2 is the right one, 4 the middle one. The left button is still
                // down here, and its later release must add neither the shape nor a second tone.
                s.host.press(2);
            }
            s.host.release();
            s.scenario.run();
            const std::string name = std::string(escape ? "Esc" : "right button") +
                                     ", showSolids " + std::to_string(solids);
            EXPECT_TRUE(sameImage(spriteTable[1], before)) << name;
            EXPECT_EQ(errorTones(s.host), 1) << name;
            EXPECT_EQ(screenPixel(cellX(5), cellY(5)), pixelOf(before, 5, 5)) << name;
        }
    }
}

TEST(ShapeTools, TheMiddleButtonEndsTheDragKeepingTheShape) {
    for (int solids : {1, 0}) {
        ShapeScenario s(solids, emptyBoxTool);
        s.host.moveTo(cellX(1), cellY(2)).press().moveTo(cellX(5), cellY(7)).press(4);
        // The left button is still held during this move, which must not stretch the box beyond
        // (5, 7).
        s.host.moveTo(cellX(10), cellY(10)).release();
        s.scenario.run();
        EXPECT_EQ(pixelsSet(), box(1, 2, 5, 7, false)) << "showSolids " << solids;
        EXPECT_EQ(errorTones(s.host), 0);
    }
}

TEST(ShapeTools, StartedByTheSpaceBarTheDragEndsAfterItsFirstPass) {
    for (int solids : {1, 0}) {
        ShapeScenario s(solids, lineTool);
        // No button is down after the space bar, so nothing keeps the drag going and the move to
        // (8, 8) comes too late.
        s.host.moveTo(cellX(3), cellY(3)).type(" ").moveTo(cellX(8), cellY(8)).wait(30);
        s.scenario.run();
        // The extra parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        EXPECT_EQ(pixelsSet(), (Pixels{{3, 3}})) << "showSolids " << solids;
        EXPECT_EQ(errorTones(s.host), 0);
    }
}

}  // namespace
