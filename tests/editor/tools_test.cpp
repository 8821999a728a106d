#include <gtest/gtest.h>

#include "editor/core/editor.h"
#include "editor/dispatch/tools.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

struct DrawingToolCase {
    int row;  // in the tool box, and the entry of the TOOLS menu
    const char* entry;
    ToolKind kind;
};

constexpr DrawingToolCase drawingTools[] = {{1, "PENCIL", pencilTool},
                                            {2, "LINE", lineTool},
                                            {3, "EMPTY BOX", emptyBoxTool},
                                            {4, "FILLED BOX", filledBoxTool},
                                            {5, "SELECT AREA", selectAreaTool}};

// The TOOLS menu opens at (71, 145); entry k's text starts at (76, 149 + 8(k − 1)).
int entryTextY(int k) {
    return 149 + 8 * (k - 1);
}

// The tool-box row and the TOOLS menu entry of each drawing tool choose it, and the tool box then
// shows that row pressed and every other raised. Each choice starts from another tool.
TEST(Tools, TheToolBoxRowAndTheMenuEntryOfEachDrawingToolChooseIt) {
    for (const DrawingToolCase& tool : drawingTools) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(::testing::Message() << tool.entry << (byMenu ? " by the menu" : ""));
            EditorScenario scenario;
            const int otherRow = tool.row == 3 ? 2 : 3;
            scenario.host.click(267, 14 * (otherRow - 1) + 6);
            if (byMenu) {
                scenario.host.click(80, 195).then([&] {
                    EXPECT_EQ(screenPixel(75, entryTextY(tool.row)), 7) << "on the menu's face";
                    EXPECT_TRUE(textDrawnAt(tool.entry, 76, entryTextY(tool.row), 0));
                    EXPECT_EQ(screenPixel(71, 189), 8) << "five entries: the frame ends at row 189";
                });
                scenario.host.moveTo(90, entryTextY(tool.row) + 2).press().release();
            } else {
                scenario.host.click(267, 14 * (tool.row - 1) + 6);
            }
            scenario.host.wait(20);
            scenario.run();
            EXPECT_EQ(editor.currentTool, tool.kind);
            for (int row = 1; row <= 13; ++row) {
                EXPECT_EQ(screenPixel(258, 14 * (row - 1)), row == tool.row ? 18 : 15)
                    << "tool button " << row;
            }
        }
    }
}

// Only the five ToolKind values have a tool; another one paints nothing, and a debug build stops
// on it, as on a TOOLS menu entry that has no tool.
TEST(Tools, AToolKindWithoutAToolStopsADebugBuild) {
    resetEditorMemory();
    editor.currentTool = static_cast<ToolKind>(selectAreaTool + 1);
    EXPECT_DEBUG_DEATH(applyCurrentTool(2, 3, true), "drawing tool without a button");
    EXPECT_EQ(spriteTable[1].pixels[3 * 12 + 2], 0);
    EXPECT_DEBUG_DEATH(toolOfMenuEntry(6), "TOOLS menu entry without a tool");
}

}  // namespace
