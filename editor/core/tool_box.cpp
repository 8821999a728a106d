#include "editor/core/tool_box.h"

#include <cassert>

#include "editor/core/screen_places.h"
#include "files/formats/icon_file.h"

namespace {

// Each tool stands at its own index, in a row of its own inside the tool box, with an icon of
// the icon table; each drawing tool has a kind of its own.
constexpr bool toolButtonsHold() {
    for (std::size_t i = 0; i < toolButtons.size(); ++i) {
        const ToolButton& button = toolButtons[i];
        if (toolIndex(button.tool) != i) return false;
        if (button.row < 1 ||
            editing_screen::toolButton(button.row).bottom > editing_screen::toolBox.bottom) {
            return false;
        }
        if (button.icon < 1 || button.icon > iconCount) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (toolButtons[j].row == button.row) return false;
            if (button.kind && toolButtons[j].kind == button.kind) return false;
        }
    }
    return true;
}
static_assert(toolButtonsHold(), "toolButtons: a tool out of order, off the tool box or twice");

}  // namespace

const ToolButton* toolButtonAtRow(int row) {
    for (const ToolButton& button : toolButtons) {
        if (button.row == row) return &button;
    }
    return nullptr;
}

const ToolButton* drawingToolButton(ToolKind kind) {
    for (const ToolButton& button : toolButtons) {
        if (button.kind == kind) return &button;
    }
    assert(!"a drawing tool without a button");
    return nullptr;
}
