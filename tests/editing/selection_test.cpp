/*
 * Drives the SELECT AREA tool with scripted pointer, button and key input and checks the selection
 * it leaves and the outline on the screen. The script is queued first and carried out by run(), so
 * values seen during a drag are captured in then() steps, while the final state is read after
 * run() returns. Selection bounds are inclusive cell numbers, and cells here are 6 pixels wide and
 * high.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// An editor with SELECT AREA chosen in the tool box and the grid lines as given.
struct SelectScenario {
    explicit SelectScenario(int grid = 0) {
        // The first byte holds the grid setting and has to be in place before run() is called.
        writeFile("PIXMINT.CFG", {static_cast<std::uint8_t>(grid), 0});
        clickToolRow(scenario.host, selectAreaTool);
    }
    // Has to be declared before host: members are initialised in declaration order, and host binds
    // to a part of this one.
    EditorScenario scenario;
    ScriptedHost& host = scenario.host;
};

void expectSelection(const Selection& s, int x1, int y1, int x2, int y2, int sprite,
                     const std::string& name) {
    EXPECT_EQ(s.firstColumn, x1) << name;
    EXPECT_EQ(s.firstRow, y1) << name;
    EXPECT_EQ(s.lastColumn, x2) << name;
    EXPECT_EQ(s.lastRow, y2) << name;
    EXPECT_EQ(s.sprite, sprite) << name;
}

TEST(SelectArea, TheDragSpansTheStartCornerAndThePointerMovingTheCornerAlong) {
    const auto at = [](int column, int row) { return std::pair{cellX(column), cellY(row)}; };
    // The start corner is not fixed: from column 10 to 8 it stays at 10, but the further move to 6
    // takes it along to 8, giving 6 to 8. Hence the moves in between matter. The point (250, 150)
    // lies off the grid and is cut to the last cell, (11, 11).
    const struct {
        std::string name;
        std::vector<std::pair<int, int>> pointer;  // the press, then the moves
        int x1, y1, x2, y2;
    } cases[] = {
        {"one cell", {at(3, 4)}, 3, 4, 3, 4},
        {"right and down", {at(2, 3), at(5, 7)}, 2, 3, 5, 7},
        {"left and up", {at(5, 5), at(2, 1)}, 2, 1, 5, 5},
        {"column 10 to 8", {at(10, 2), at(8, 2)}, 8, 2, 10, 2},
        {"column 10 to 8, then 6", {at(10, 2), at(8, 2), at(6, 2)}, 6, 2, 8, 2},
        {"row 10 to 8, then 6", {at(4, 10), at(4, 8), at(4, 6)}, 4, 6, 4, 8},
        {"past the grid", {at(9, 9), {250, 150}}, 9, 9, 11, 11},
    };
    for (int grid : {1, 0}) {
        for (const auto& c : cases) {
            const std::string name = c.name + ", showGrid " + std::to_string(grid);
            SelectScenario s(grid);
            s.host.moveTo(c.pointer[0].first, c.pointer[0].second).press();
            for (std::size_t i = 1; i < c.pointer.size(); ++i)
                s.host.moveTo(c.pointer[i].first, c.pointer[i].second);
            // Looked at as the drag ends, before the next pass frames the cell under the
            // pointer: the grid shows the selection dotted, over the grid lines or over the
            // cells, its bottom side drawn first from the bottom-left corner.
            int corner = -1, next = -1;
            s.host.release().after(1).then([&] {
                // The bottom side runs just below the last row, at y = 30 for y2 = 4. It is
                // dotted, so the corner is lit and the pixel beside it shows what lies beneath.
                corner = screenPixel(c.x1 * 6, (c.y2 + 1) * 6);
                next = screenPixel(c.x1 * 6 + 1, (c.y2 + 1) * 6);
            });
            s.scenario.run();
            expectSelection(editor.selection, c.x1, c.y1, c.x2, c.y2, 1, name);
            EXPECT_EQ(errorTones(s.host), 0) << name;
            EXPECT_EQ(corner, 15) << name;
            const int under = grid == 1 ? 8 : (c.y2 == 11 ? 7 : 0);  // line, border or cell
            EXPECT_EQ(next, under) << name;
        }
    }
}

TEST(SelectArea, TheOldOutlineIsTakenAwayInBothGridModes) {
    for (int grid : {1, 0}) {
        SelectScenario s(grid);
        const SpriteImage sprite = randomSprite(12, 12, 3);
        s.host.then([&] {
            spriteTable[1] = sprite;
            drawGrid();
        });
        int oldRight = -1, oldBottom = -1, newRight = -1;
        s.host.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(6), cellY(6));
        s.host.moveTo(cellX(3), cellY(3)).then([&] {
            // Taken while the button is still down. The old right and bottom sides lay at 42, the
            // new ones lie at 24, so the new outline cannot cover the places looked at.
            oldRight = screenPixel(42, cellY(4));
            oldBottom = screenPixel(cellX(2), 42);
            newRight = screenPixel(24, cellY(2));
        });
        s.host.release();
        s.scenario.run();
        const std::string name = "showGrid " + std::to_string(grid);
        // Without grid lines the cells are painted again one pixel larger, over the outline.
        EXPECT_EQ(oldRight, grid == 1 ? 8 : pixelOf(sprite, 6, 4)) << name;
        EXPECT_EQ(oldBottom, grid == 1 ? 8 : pixelOf(sprite, 2, 6)) << name;
        EXPECT_EQ(newRight, 15) << name;
    }
}

TEST(SelectArea, TheRightButtonDuringTheDragRemovesTheSelectionWithOneTone) {
    SelectScenario s;
    s.host.moveTo(cellX(2), cellY(2)).press().moveTo(cellX(4), cellY(4)).release();
    Selection first;
    s.host.then([&] { first = editor.selection; });
    s.host.moveTo(cellX(6), cellY(6)).press().moveTo(cellX(9), cellY(8)).press(2).release();
    s.scenario.run();
    expectSelection(first, 2, 2, 4, 4, 1, "the first drag");
    // Sprite number 0 stands for no selection.
    EXPECT_EQ(editor.selection.sprite, 0);
    EXPECT_EQ(errorTones(s.host), 1);
    // (12, 30) is the bottom-left corner of the first outline, a lit dot while that selection was
    // shown.
    EXPECT_EQ(screenPixel(12, 30), 0) << "no outline of the earlier selection";
}

TEST(SelectArea, TheSpaceBarSelectsTheCellUnderThePointer) {
    SelectScenario s;
    // The move after the key must not stretch the selection: the space bar starts no drag.
    s.host.moveTo(cellX(7), cellY(5)).type(" ").moveTo(cellX(10), cellY(10)).wait(30);
    s.scenario.run();
    expectSelection(editor.selection, 7, 5, 7, 5, 1, "space");
    EXPECT_EQ(errorTones(s.host), 0);
}

}  // namespace
