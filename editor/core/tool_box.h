#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "editor/core/editor.h"

// The 13 tools of the tool box: five drawing tools, of which the current one shows pressed and
// acts on the grid, and eight commands that run when their button is pressed. What each one runs
// is the dispatch's table (editor/dispatch/tools.cpp); this one holds what the screen shows.
enum class Tool {
    pencil,
    line,
    emptyBox,
    filledBox,
    selectArea,
    rotateRight,
    rotateLeft,
    scrollUp,
    scrollRight,
    scrollLeft,
    scrollDown,
    mirrorColumns,
    mirrorRows,
    count,  // not a tool: the number of tools, so it stays last
};

struct ToolButton {
    Tool tool;
    int row;   // in the tool box, from 1 at the top
    int icon;  // in the icon table, from 1
    // The kind that currentTool takes when a drawing tool is chosen; a command has none.
    std::optional<ToolKind> kind;
};

// In the order of the enumeration, one for each tool.
inline constexpr std::array toolButtons{
    ToolButton{Tool::pencil, 1, 1, pencilTool},
    ToolButton{Tool::line, 2, 2, lineTool},
    ToolButton{Tool::emptyBox, 3, 3, emptyBoxTool},
    ToolButton{Tool::filledBox, 4, 4, filledBoxTool},
    ToolButton{Tool::selectArea, 5, 5, selectAreaTool},
    ToolButton{Tool::rotateRight, 6, 6, std::nullopt},
    ToolButton{Tool::rotateLeft, 7, 7, std::nullopt},
    ToolButton{Tool::scrollUp, 8, 8, std::nullopt},
    ToolButton{Tool::scrollRight, 9, 9, std::nullopt},
    ToolButton{Tool::scrollLeft, 10, 10, std::nullopt},
    ToolButton{Tool::scrollDown, 11, 11, std::nullopt},
    ToolButton{Tool::mirrorColumns, 12, 12, std::nullopt},
    ToolButton{Tool::mirrorRows, 13, 13, std::nullopt},
};

constexpr std::size_t toolIndex(Tool tool) {
    return static_cast<std::size_t>(tool);
}
static_assert(toolButtons.size() == toolIndex(Tool::count), "toolButtons: a tool without a button");

constexpr const ToolButton& toolButton(Tool tool) {
    return toolButtons[toolIndex(tool)];
}

// The button in tool-box row r, or none for a row without one.
const ToolButton* toolButtonAtRow(int row);

// The button of a drawing tool, or none for a kind without one, on which a debug build stops.
const ToolButton* drawingToolButton(ToolKind kind);
