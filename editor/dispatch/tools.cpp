#include "editor/dispatch/tools.h"

#include <array>
#include <cassert>
#include <optional>
#include <string_view>
#include <variant>

#include "editing/pencil_stroke.h"
#include "editing/rotate_mirror.h"
#include "editing/scroll.h"
#include "editing/selection.h"
#include "editing/shape_tools.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/screen_layout.h"
#include "editor/core/screen_places.h"
#include "editor/core/sprite_store.h"
#include "editor/core/tool_box.h"
#include "editor/core/undo_history.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int leftButton = 1;  // bit 0 of the mouse driver's buttons

// A drawing tool: its TOOLS menu entry, and what it does on the cell a left press or the space
// bar is on.
struct DrawingTool {
    std::string_view menuEntry;
    void (*onCell)(int column, int row, bool byButton);
};

// A scroll repeats while its button is held: the button shows pressed for so many retraces
// before each step, and the next step waits so many more after it.
struct Repeat {
    int retracesBefore;
    int retracesAfter;
};

// A command runs once per press, after the release, unless it repeats.
struct Command {
    void (*run)();
    std::optional<Repeat> repeat = std::nullopt;
};

struct ToolAction {
    Tool tool;
    std::variant<DrawingTool, Command> action;
};

// The left button paints a stroke (editing/pencil_stroke.h), from the cell's top-left pixel; a
// cell painted by the space bar is an undo step of its own.
void paintWithPencil(int column, int row, bool byButton) {
    if (byButton) {
        continuePencilStroke(column * editor.cellWidth, row * editor.cellHeight);
        return;
    }
    recordUndoStep(UndoScope::sprites,
                   [&] { setSpritePixel(column, row, editor.currentColour, true); });
}

// LINE, EMPTY BOX and FILLED BOX: dragShape draws the current one.
void dragShapeFrom(int column, int row, bool) {
    recordUndoStep(UndoScope::sprites, [&] { dragShape(column, row); });
}

void selectAreaFrom(int, int, bool) {
    selectArea();
}

// In the order of toolButtons, one for each tool.
constexpr std::array toolActions{
    ToolAction{Tool::pencil, DrawingTool{"PENCIL", paintWithPencil}},
    ToolAction{Tool::line, DrawingTool{"LINE", dragShapeFrom}},
    ToolAction{Tool::emptyBox, DrawingTool{"EMPTY BOX", dragShapeFrom}},
    ToolAction{Tool::filledBox, DrawingTool{"FILLED BOX", dragShapeFrom}},
    ToolAction{Tool::selectArea, DrawingTool{"SELECT AREA", selectAreaFrom}},
    ToolAction{Tool::rotateRight, Command{[] { rotateSprite(+1); }}},
    ToolAction{Tool::rotateLeft, Command{[] { rotateSprite(-1); }}},
    ToolAction{Tool::scrollUp, Command{[] { scrollPixels(0, -1); }, Repeat{5, 0}}},
    ToolAction{Tool::scrollRight, Command{[] { scrollPixels(1, 0); }, Repeat{5, 10}}},
    ToolAction{Tool::scrollLeft, Command{[] { scrollPixels(-1, 0); }, Repeat{5, 10}}},
    ToolAction{Tool::scrollDown, Command{[] { scrollPixels(0, 1); }, Repeat{5, 10}}},
    ToolAction{Tool::mirrorColumns, Command{mirrorColumns}},
    ToolAction{Tool::mirrorRows, Command{mirrorRows}},
};

// Each tool of the tool box has its action at its own index: a drawing tool (one with a kind)
// what it does on the grid and its menu entry, a command what it runs.
constexpr bool actionsMatchTheToolBox() {
    if (toolActions.size() != toolButtons.size()) return false;
    for (std::size_t i = 0; i < toolActions.size(); ++i) {
        const ToolAction& a = toolActions[i];
        if (a.tool != toolButtons[i].tool) return false;
        const DrawingTool* tool = std::get_if<DrawingTool>(&a.action);
        if ((tool != nullptr) != toolButtons[i].kind.has_value()) return false;
        if (tool != nullptr && tool->menuEntry.empty()) return false;
    }
    return true;
}
static_assert(actionsMatchTheToolBox(), "toolActions: a tool without its action, or out of order");

const ToolAction& actionOf(Tool tool) {
    return toolActions[toolIndex(tool)];
}

void chooseTool(const ToolButton& button) {
    const ToolKind kind = *button.kind;
    if (kind == editor.currentTool) return;
    MouseHide();
    if (const ToolButton* current = drawingToolButton(editor.currentTool)) {
        drawToolButton(current->tool, false);
    }
    // Only the tool box clears the selection; the TOOLS menu keeps it.
    if (editor.currentTool == selectAreaTool) clearSelection();
    editor.currentTool = kind;
    drawToolButton(button.tool, true);
    MouseShow();
    waitForRelease();
}

bool leftButtonHeldOn(Tool tool) {
    const MouseReading mouse = MouseState();
    return mouse.buttons == leftButton && editing_screen::toolBoxPress.contains(mouse.x, mouse.y) &&
           editing_screen::toolRowAt(mouse.y) == toolButton(tool).row;
}

// The steps after the first come only while the button stays down on it, so that a click is one
// step and a hold ends with its release.
void runRepeatedCommand(Tool tool, const Command& command, const Repeat& repeat) {
    for (bool first = true;; first = false) {
        MouseHide();
        drawToolButton(tool, true);
        waitRetraces(repeat.retracesBefore);
        if (!first && !leftButtonHeldOn(tool)) {
            drawToolButton(tool, false);
            MouseShow();
            return;
        }
        recordUndoStep(UndoScope::sprites, command.run);
        drawToolButton(tool, false);
        MouseShow();
        drawGrid();
        waitRetraces(repeat.retracesAfter);
        if (!leftButtonHeldOn(tool)) return;
    }
}

void runCommand(Tool tool, const Command& command) {
    if (command.repeat) {
        runRepeatedCommand(tool, command, *command.repeat);
        return;
    }
    MouseHide();
    drawToolButton(tool, true);
    waitForRelease();
    recordUndoStep(UndoScope::sprites, command.run);
    drawToolButton(tool, false);
    MouseShow();
    drawGrid();
}

}  // namespace

void pressToolBoxRow(int row) {
    const ToolButton* button = toolButtonAtRow(row);
    if (button == nullptr) return;
    if (const Command* command = std::get_if<Command>(&actionOf(button->tool).action)) {
        runCommand(button->tool, *command);
    } else {
        chooseTool(*button);
    }
}

void applyCurrentTool(int column, int row, bool byButton) {
    const ToolButton* button = drawingToolButton(editor.currentTool);
    if (button == nullptr) return;
    std::get<DrawingTool>(actionOf(button->tool).action).onCell(column, row, byButton);
}

std::string toolsMenuEntries() {
    std::string entries;
    for (const ToolAction& a : toolActions) {
        if (const DrawingTool* tool = std::get_if<DrawingTool>(&a.action)) {
            if (!entries.empty()) entries += '`';
            entries += tool->menuEntry;
        }
    }
    return entries;
}

ToolKind toolOfMenuEntry(int k) {
    int entry = 0;
    for (const ToolAction& a : toolActions) {
        if (std::holds_alternative<DrawingTool>(a.action) && ++entry == k) {
            return *toolButton(a.tool).kind;
        }
    }
    assert(!"a TOOLS menu entry without a tool");
    return editor.currentTool;
}
