#include "editor/dispatch/event_pass.h"

#include <optional>
#include <string>

#include "editing/pencil_stroke.h"
#include "editing/rotate_mirror.h"
#include "editing/scroll.h"
#include "editing/selection.h"
#include "editing/shape_tools.h"
#include "editing/sprite_information.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/screen_layout.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/command_keys.h"
#include "editor/dispatch/menu_bar.h"
#include "files/dialogues/palette_editor.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/machine/timing.h"
#include "text13_2/keys.h"

namespace {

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

void waitRetraces(int count) {
    for (int i = 0; i < count; ++i) WaitVerticalRetrace();
}

bool inToolBox(int x, int y) {
    return x >= 258 && x <= 277 && y <= 189;
}
bool inPaletteStrip(int x, int y) {
    return x >= 279 && x <= 318 && y >= 1 && y <= 128;
}
int paletteColourAt(int x, int y) {
    return ((x - 279) / 5) * 32 + (y - 1) / 4;
}
bool inPaletButton(int x, int y) {
    return x >= 279 && x <= 318 && y >= 155 && y <= 166;
}
bool inInfoButton(int x, int y) {
    return x >= 279 && x <= 318 && y >= 169 && y <= 180;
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

// The left button paints a stroke (see continuePencilStroke); a cell painted by the space bar is
// an undo step of its own.
void paintWithPencil(int x, int y, int column, int row, bool byButton) {
    if (byButton) {
        continuePencilStroke(x, y);
        return;
    }
    recordUndoStep(UndoScope::sprites,
                   [&] { setSpritePixel(column, row, editor.currentColour, true); });
}

void applyTool(int x, int y, bool byButton) {
    const int column = x / editor.cellWidth, row = y / editor.cellHeight;
    switch (editor.currentTool) {
        case pencilTool:
            paintWithPencil(x, y, column, row, byButton);
            break;
        case lineTool:
        case emptyBoxTool:
        case filledBoxTool:
            recordUndoStep(UndoScope::sprites, [&] { dragShape(column, row); });
            break;
        case selectAreaTool:
            selectArea();
            break;
        default:
            break;
    }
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
        applyTool(x, y, buttons == leftButton);
    } else if (buttons == rightButton || key[0] == '\r') {
        pickColour(getSpritePixel(editor.currentSprite, column, row));
    }
    return stepped;
}

void chooseTool(int row) {
    if (row == editor.currentTool) return;
    MouseHide();
    drawToolButton(editor.currentTool, false);
    if (editor.currentTool == selectAreaTool) clearSelection();
    editor.currentTool = row;
    drawToolButton(row, true);
    MouseShow();
    waitForRelease();
}

void runRowCommand(int row) {
    recordUndoStep(UndoScope::sprites, [row] {
        switch (row) {
            case 6:
                rotateSprite(+1);
                break;
            case 7:
                rotateSprite(-1);
                break;
            case 8:
                scrollPixels(0, -1);
                break;
            case 9:
                scrollPixels(1, 0);
                break;
            case 10:
                scrollPixels(-1, 0);
                break;
            case 11:
                scrollPixels(0, 1);
                break;
            case 12:
                mirrorColumns();
                break;
            case 13:
                mirrorRows();
                break;
            default:
                break;
        }
    });
}

bool leftButtonHeldOnRow(int row) {
    const MouseReading mouse = MouseState();
    return mouse.buttons == leftButton && inToolBox(mouse.x, mouse.y) && mouse.y / 14 + 1 == row;
}

// A scroll button shows pressed for 5 retraces before each step, and the steps after the first
// only while the button stays down on it, so that a click is one step and a hold ends with its
// release: up repeats every 5 retraces, the others every 15.
void runScrollButton(int row) {
    for (bool first = true;; first = false) {
        MouseHide();
        drawToolButton(row, true);
        waitRetraces(5);
        if (!first && !leftButtonHeldOnRow(row)) {
            drawToolButton(row, false);
            MouseShow();
            return;
        }
        runRowCommand(row);
        drawToolButton(row, false);
        MouseShow();
        drawGrid();
        if (row != 8) waitRetraces(10);
        if (!leftButtonHeldOnRow(row)) return;
    }
}

void runToolCommand(int row) {
    if (row >= 8 && row <= 11) {
        runScrollButton(row);
        return;
    }
    MouseHide();
    drawToolButton(row, true);
    waitForRelease();
    runRowCommand(row);
    drawToolButton(row, false);
    MouseShow();
    drawGrid();
}

void leftPressOutsideGrid(int x, int y) {
    if (inToolBox(x, y)) {
        const int row = y / 14 + 1;
        if (row <= 5) {
            chooseTool(row);
        } else if (row <= 13) {
            runToolCommand(row);
        }
    } else if (inPaletteStrip(x, y)) {
        const int colour = paletteColourAt(x, y);
        if (colour != editor.currentColour) {
            MouseHide();
            pickColour(colour);
            MouseShow();
        }
    } else if (inPaletButton(x, y)) {
        MouseHide();
        drawSidePanelPressed(SidePanel::palet);
        MouseShow();
        recordUndoStep(UndoScope::palette, [] { editPaletteColor(editor.currentColour); });
        redrawScreen();
    } else if (inInfoButton(x, y)) {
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
    if (buttons == rightButton && inPaletteStrip(x, y)) {
        recordUndoStep(UndoScope::palette, [&] { editPaletteColor(paletteColourAt(x, y)); });
        redrawScreen();
    }
    if (editor.fileLoaded && buttons == leftButton && y >= 190) {
        if (x >= 276 && x <= 288) navigateByButton(NavButton::previous);
        if (x >= 308 && x <= 319) navigateByButton(NavButton::next);
    }
    // Taking the state an undo step starts from costs a copy of the sprite table, so only a pass
    // that may run a command takes it.
    if (y >= 191 && (buttons == leftButton || key == " ")) {
        recordUndoStep(UndoScope::sprites, [&] { runMenuBar(x, y, buttons, key); });
    }
    if (key.size() == 1 && key[0] != 1) {
        recordUndoStep(UndoScope::sprites, [&] { runCommandKey(key); });
    }
}
