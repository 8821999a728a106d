#include "editor/dispatch/event_pass.h"

#include <optional>
#include <string>

#include "editing/colour_ramp.h"
#include "editing/pencil_stroke.h"
#include "editing/scroll.h"
#include "editing/sprite_information.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/screen_layout.h"
#include "editor/core/screen_places.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/command_keys.h"
#include "editor/dispatch/menu_bar.h"
#include "editor/dispatch/tools.h"
#include "files/dialogues/palette_editor.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "text13_2/keys.h"

namespace {

namespace places = editing_screen;

constexpr int leftButton = 1;
constexpr int rightButton = 2;
// A held arrow key repeats its step of the pointer, and with Shift its scroll, this often.
constexpr int keyStepRetraces = 7;

struct Step {
    int dx, dy;
};

// The direction of an arrow key's press code, or none.
std::optional<Step> arrowPress(std::uint8_t scanCode) {
    switch (scanCode) {
        case scan_code::down:
            return Step{0, 1};
        case scan_code::up:
            return Step{0, -1};
        case scan_code::left:
            return Step{-1, 0};
        case scan_code::right:
            return Step{1, 0};
        default:
            return std::nullopt;
    }
}

// Shift with an arrow key scrolls the pixels by one; gives whether it did.
bool scrollByShiftArrow() {
    const auto step = arrowPress(ReadScanCode());
    if (!step || (ShiftState() & 3) == 0) return false;
    recordUndoStep(UndoScope::sprites, [&] { scrollPixels(step->dx, step->dy); });
    return true;
}

// An arrow key steps the pointer one cell inside the sprite area; gives whether it moved.
bool stepPointerByKey(int& x, int& y) {
    const auto step = arrowPress(ReadScanCode());
    if (!step) return false;
    const int cw = editor.cellWidth, ch = editor.cellHeight;
    bool moved = false;
    if (step->dy > 0 && y + ch < editor.spriteHeight * ch) {
        y += ch;
        moved = true;
    } else if (step->dy < 0 && y - ch >= 0) {
        y -= ch;
        moved = true;
    } else if (step->dx < 0 && x - cw >= 0) {
        x -= cw;
        moved = true;
    } else if (step->dx > 0 && x + cw < editor.spriteWidth * cw) {
        x += cw;
        moved = true;
    }
    if (moved) MouseSetPosition(x, y);
    return moved;
}

// Gives whether an arrow key stepped the pointer.
bool spriteAreaStep(int x, int y, int buttons, const std::string& key) {
    const bool stepped = stepPointerByKey(x, y);
    const int column = x / editor.cellWidth, row = y / editor.cellHeight;
    if (column != editor.cursorColumn || row != editor.cursorRow) {
        MouseHide();
        frameCursorCell(column, row);
        if (editor.showMouseLocation == 1) {
            drawLocation(editor.cursorColumn, editor.cursorRow, 7);
            drawLocation(column, row, 0);
        }
        MouseShow();
    }
    editor.cursorColumn = column;
    editor.cursorRow = row;
    if (buttons == leftButton || key == " ") {
        applyCurrentTool(column, row, buttons == leftButton);
    } else if (buttons == rightButton || key[0] == '\r') {
        pickColour(getSpritePixel(editor.currentSprite, column, row));
    }
    return stepped;
}

// The colour editor as one undo step, and the ramp its RAMP button asks for as another.
void editColour(int c) {
    ColourEditorEnd end = ColourEditorEnd::cancel;
    recordUndoStep(UndoScope::palette, [&] { end = editPaletteColor(c); });
    redrawScreen();
    if (end == ColourEditorEnd::ramp)
        recordUndoStep(UndoScope::palette, [c] { pickColourRamp(c); });
}

void leftPressOutsideGrid(int x, int y) {
    if (places::toolBoxPress.contains(x, y)) {
        pressToolBoxRow(places::toolRowAt(y));
    } else if (places::swatches.contains(x, y)) {
        const int colour = places::colourAt(x, y);
        if (colour != editor.currentColour) {
            MouseHide();
            pickColour(colour);
            MouseShow();
        }
    } else if (places::paletPanel.press.contains(x, y)) {
        MouseHide();
        drawSidePanelPressed(SidePanel::palet);
        MouseShow();
        editColour(editor.currentColour);
    } else if (places::infoPanel.press.contains(x, y)) {
        MouseHide();
        drawSidePanelPressed(SidePanel::info);
        MouseShow();
        recordUndoStep(UndoScope::sprites, showSpriteInformation);
        redrawScreen();
    }
}

void navigateByButton(NavButton button) {
    MouseHide();
    drawNavButton(button, true);
    waitForRelease();
    drawSpriteNumber(7);
    eraseGridArea();
    selectSprite(button == NavButton::previous ? previousSpriteNumber() : nextSpriteNumber());
    drawNavButton(button, false);
    drawSpriteNumber(0);
    MouseShow();
    drawGrid();
    editor.cursorColumn = editor.cursorRow = 0;
}

}  // namespace

void eventPass() {
    std::string key = PollKey();
    if (key.empty()) key.push_back(1);  // matches no command, and key[0] is always there
    const MouseReading mouse = MouseState();
    const int x = mouse.x, y = mouse.y, buttons = mouse.buttons;
    if (buttons != leftButton) {  // a pencil stroke ends with the left button
        endPencilStroke();
        endUndoStep();
    }

    const bool scrolled = scrollByShiftArrow();
    const bool stepped = inSpriteArea(x, y) && spriteAreaStep(x, y, buttons, key);
    // A stroke that leaves the grid paints up to the sprite's edge.
    if (buttons == leftButton && editor.currentTool == pencilTool && !inSpriteArea(x, y)) {
        continuePencilStroke(x, y);
    }
    // The wait follows the step, so that a tap is one step and a release during the wait ends
    // the repeat before another.
    if (scrolled || stepped) waitRetraces(keyStepRetraces);
    if (buttons == leftButton) leftPressOutsideGrid(x, y);
    if (buttons == rightButton && places::swatches.contains(x, y))
        editColour(places::colourAt(x, y));
    if (editor.fileLoaded && buttons == leftButton) {
        if (places::previousButton.press.contains(x, y)) navigateByButton(NavButton::previous);
        if (places::nextButton.press.contains(x, y)) navigateByButton(NavButton::next);
    }
    // Taking the state an undo step starts from costs a copy of the sprite table, so only a pass
    // that may run a command takes it.
    if (places::menuTitlesPress.contains(x, y) && (buttons == leftButton || key == " ")) {
        recordUndoStep(UndoScope::sprites, [&] { runMenuBar(x, y, buttons, key); });
    }
    if (key.size() == 1 && key[0] != 1) {
        recordUndoStep(UndoScope::sprites, [&] { runCommandKey(key); });
    }
}
