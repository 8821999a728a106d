#include "editing/selection.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "editing/sprite_cell.h"
#include "editing/work_rectangle.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int leftButton = 1;
constexpr int rightButton = 2;
constexpr int gridLineColour = 8;
constexpr int outlineColour = 15;
constexpr std::uint16_t dottedLine = 0xAAAA;

// Both corners included, first ≤ last once the drag has ordered them.
struct CellSpan {
    int firstColumn, firstRow, lastColumn, lastRow;
};

void drawSpanOutline(const CellSpan& span, int colour) {
    DrawLine(span.firstColumn * editor.cellWidth, span.firstRow * editor.cellHeight,
             (span.lastColumn + 1) * editor.cellWidth, (span.lastRow + 1) * editor.cellHeight,
             colour, LineKind::boxOutline);
}

// A cell painted in its sprite colour one pixel larger than the cell, over the outline that
// runs along its right or bottom edge too, and its onion skin again.
void repaintCell(int column, int row) {
    FillRect(column * editor.cellWidth, row * editor.cellHeight, editor.cellWidth + 1,
             editor.cellHeight + 1, getSpritePixel(editor.currentSprite, column, row));
    paintOnionSkinMark(column, row);
}

// With grid lines the outline lies on them and is drawn over in their colour; without them the
// cells under it are painted again.
void removeSpanOutline(const CellSpan& span) {
    if (editor.showGrid == 1) {
        drawSpanOutline(span, gridLineColour);
        return;
    }
    for (int c = span.firstColumn; c <= span.lastColumn; ++c) {
        repaintCell(c, span.firstRow);
        repaintCell(c, span.lastRow);
    }
    for (int r = span.firstRow + 1; r < span.lastRow; ++r) {
        repaintCell(span.firstColumn, r);
        repaintCell(span.lastColumn, r);
    }
}

// The current sprite becomes the image with the clipboard laid over it at the cell, opaque,
// cut to the sprite.
void layClipboard(const SpriteImage& image, Cell at) {
    MouseHide();
    PutImage(0, 0, image);
    PutImage(at.column, at.row, clipboard);
    GetImage(0, 0, editor.spriteWidth - 1, editor.spriteHeight - 1, currentSpriteImage());
    MouseShow();
}

// Dotted, around the cells where the clipboard lands inside the sprite; a point at the cell's
// corner for an empty clipboard.
void drawPasteOutline(Cell at) {
    const int lastColumn = std::min(editor.spriteWidth - 1, at.column + clipboard.width - 1);
    const int lastRow = std::min(editor.spriteHeight - 1, at.row + clipboard.height - 1);
    MouseHide();
    DrawLine(at.column * editor.cellWidth, at.row * editor.cellHeight,
             (lastColumn + 1) * editor.cellWidth, (lastRow + 1) * editor.cellHeight, outlineColour,
             LineKind::boxOutline, dottedLine);
    MouseShow();
}

}  // namespace

void selectArea() {
    const Cell start = pointerCell(MouseState());
    CellSpan span{start.column, start.row, start.column, start.row};
    // The pointer's cell at the last move; none until the first pass has drawn an outline.
    std::optional<Cell> pointer;
    int buttons = 0;
    do {
        const MouseReading mouse = MouseState();
        buttons = mouse.buttons;
        const Cell cell = pointerCell(mouse);
        if (cell != pointer) {
            MouseHide();
            if (pointer) removeSpanOutline(span);
            pointer = cell;
            // The start corner keeps no copy of its own: the exchange moves it along.
            span.lastColumn = cell.column;
            span.lastRow = cell.row;
            if (span.firstColumn > span.lastColumn) std::swap(span.firstColumn, span.lastColumn);
            if (span.firstRow > span.lastRow) std::swap(span.firstRow, span.lastRow);
            drawSpanOutline(span, outlineColour);
            MouseShow();
        }
    } while (buttons == leftButton);
    if (buttons != 0) {
        editor.selection.sprite = 0;
        errorTone();
    } else {
        editor.selection = {span.firstColumn, span.firstRow, span.lastColumn, span.lastRow,
                            editor.currentSprite};
    }
    drawGrid();
    waitForRelease();
}

void copySelection() {
    const Selection& selection = editor.selection;
    if (selection.sprite == 0) {
        errorTone();
        return;
    }
    const SpriteImage& source = spriteTable[selection.sprite];
    const WorkRectangle cells = selectionWithin(source.width, source.height);
    if (cells.empty()) return;
    MouseHide();
    PutImage(0, 0, source);
    GetImage(cells.firstColumn, cells.firstRow, cells.lastColumn, cells.lastRow, clipboard);
    MouseShow();
}

void pasteClipboard() {
    if (!gridShowsSprite()) {
        errorTone();
        return;
    }
    const MouseReading first = MouseState();
    // The first place is the pointer's cell wherever the menu left it; the moves are held in the
    // sprite.
    Cell at{first.x / editor.cellWidth, first.y / editor.cellHeight};
    const SpriteImage backup = currentSpriteImage();
    layClipboard(backup, at);
    drawGrid();
    int buttons = 0;
    for (;;) {
        const MouseReading mouse = MouseState();
        buttons = mouse.buttons;
        const Cell cell = pointerCell(mouse);
        if (cell != at) {
            at = cell;
            layClipboard(backup, at);
            drawGrid();
            drawPasteOutline(at);
        }
        const std::uint8_t scanCode = ReadScanCode();
        if (buttons != 0 || scanCode == scan_code::escape) break;
    }
    if (ReadScanCode() == scan_code::escape || (buttons & rightButton) != 0)
        currentSpriteImage() = backup;
    // The click ends here, so the next pass does not take it for a stroke of the current tool.
    waitForRelease();
}

void clearSelection() {
    editor.selection = Selection{};
}

void deleteSelection() {
    const WorkRectangle cells = workRectangle();
    for (int y = cells.firstRow; y <= cells.lastRow; ++y) {
        for (int x = cells.firstColumn; x <= cells.lastColumn; ++x) setSpritePixel(x, y, 0, false);
    }
}

void clearClipboard() {
    clearSelection();
    clipboard = SpriteImage{};
}
