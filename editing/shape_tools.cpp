/*
 * Drags a line or box over the sprite. dragShape copies the sprite before the drag, and drawShape
 * builds each version of the shape from that copy, so earlier positions leave no trace. With
 * showSolids on, the sprite changes at each new cell; otherwise a rubber band moves and the shape
 * is drawn once, at the end. drawShape works in the screen's top-left corner, over the grid, so a
 * grid redraw must follow it.
 */
#include "editing/shape_tools.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "editing/sprite_cell.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int leftButton = 1;
constexpr int rightButton = 2;
constexpr int rubberBandColour = 15;
constexpr std::uint16_t dottedLine = 0xAAAA;

LineKind shapeKind() {
    switch (editor.currentTool) {
        case lineTool:
            return LineKind::line;
        case emptyBoxTool:
            return LineKind::boxOutline;
        case filledBoxTool:
            return LineKind::filledBox;
        case pencilTool:
        case selectAreaTool:
            break;
    }
    assert(!"dragShape draws for the shape tools only");
    return LineKind::line;
}

// The sprite becomes the image plus the shape, drawn at 1:1 on the screen by the display's own
// line and box rules and taken back, so the sprite gets exactly the pixels the screen got.
void drawShape(const SpriteImage& image, Cell start, Cell end) {
    // The pointer has to be off the screen before GetImage, or its pixels would be read into the
    // sprite.
    MouseHide();
    PutImage(0, 0, image);
    DrawLine(start.column, start.row, end.column, end.row, editor.currentColour, shapeKind());
    GetImage(0, 0, editor.spriteWidth - 1, editor.spriteHeight - 1, currentSpriteImage());
    MouseShow();
}

// Dotted, around every cell the two corners span.
void drawRubberBand(Cell a, Cell b) {
    const int left = std::min(a.column, b.column), right = std::max(a.column, b.column);
    const int top = std::min(a.row, b.row), bottom = std::max(a.row, b.row);
    // The band closes on the far side of the last cell: columns 2 to 5 at cell width 6 run from x
    // = 12 to x = 36.
    DrawLine(left * editor.cellWidth, top * editor.cellHeight, (right + 1) * editor.cellWidth,
             (bottom + 1) * editor.cellHeight, rubberBandColour, LineKind::boxOutline, dottedLine);
}

}  // namespace

void dragShape(int startColumn, int startRow) {
    const Cell start{startColumn, startRow};
    const bool solids = editor.showSolids == 1;
    const SpriteImage backup = currentSpriteImage();
    Cell end = pointerCell(MouseState());
    // Drawn before the first move, so that a click which never leaves its cell shows its shape
    // too.
    if (solids) {
        drawShape(backup, start, end);
        drawGrid();
    }
    int buttons = 0;
    for (;;) {
        const MouseReading mouse = MouseState();
        buttons = mouse.buttons;
        const Cell cell = pointerCell(mouse);
        if (cell != end) {
            MouseHide();
            end = cell;
            if (solids) {
                drawShape(backup, start, end);
                drawGrid();
            } else {
                // The lines lie under the previous rubber band and take it away.
                drawGridLines();
            }
            drawRubberBand(start, end);
            MouseShow();
        }
        const std::uint8_t scanCode = ReadScanCode();
        if (buttons != leftButton || scanCode == scan_code::escape) break;
    }
    // Tests the right button's bit alone: buttons 3 (left and right) cancels, 0 (released)
    // commits. A commit with solids draws nothing more, as the sprite already holds the shape.
    if (ReadScanCode() == scan_code::escape || (buttons & rightButton) != 0) {
        currentSpriteImage() = backup;
        errorTone();
    } else if (!solids) {
        drawShape(backup, start, end);
    }
    drawGrid();
    waitForRelease();
}
