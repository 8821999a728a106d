#pragma once

#include <string>

#include "editor/core/editor.h"

// The tools at work: a press on the tool box, the current drawing tool on the grid, and the
// TOOLS menu, all read from one table (tools.cpp) that says what each tool of
// editor/core/tool_box.h runs.

// A left press on tool-box row r (from 1): chooses its drawing tool, or runs its command with
// the button drawn pressed meanwhile. A row without a button does nothing.
void pressToolBoxRow(int row);

// The current drawing tool on a cell, for a left press (byButton) or the space bar.
void applyCurrentTool(int column, int row, bool byButton);

// The TOOLS menu: its entries joined for PullDownMenu, and the drawing tool of entry k (from 1).
std::string toolsMenuEntries();
ToolKind toolOfMenuEntry(int k);
