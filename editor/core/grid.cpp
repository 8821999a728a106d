/*
 * Paints the enlarged sprite and what lies on it. drawGrid works from back to front: lines or
 * border, then the cells with their onion skin marks, then the selection's outline. paintCell
 * repaints a single cell through the same helper, and cellRect decides for both which pixels a
 * cell fills. Sizes, options, selection and cursor are read from editor at each call, so they must
 * be up to date before anything here runs.
 */
#include "editor/core/grid.h"

#include <optional>

#include "editor/core/editor.h"
#include "editor/core/onion_skin.h"
#include "editor/core/screen_layout.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int gridLineColour = 8;
constexpr int borderColour = 7;
constexpr int outlineColour = 15;
constexpr std::uint16_t dottedLine = 0xAAAA;

bool spriteHasPixels() {
    return editor.spriteWidth > 0 && editor.spriteHeight > 0;
}

// Must come after the cell's fill, which would cover the mark. Without a skin, a colour at this
// place or a mark for this cell, the cell stays as it is.
void paintMark(const std::optional<OnionSkin>& skin, int column, int row, const ScreenRect& cell) {
    if (!skin) return;
    const std::optional<int> colour = onionSkinColour(*skin, column, row);
    const std::optional<ScreenRect> mark = onionSkinMark(cell);
    if (colour && mark) FillRect(*mark, *colour);
}

void paintCellWith(const std::optional<OnionSkin>& skin, int column, int row) {
    const ScreenRect cell = cellRect(column, row);
    FillRect(cell, getSpritePixel(editor.currentSprite, column, row));
    paintMark(skin, column, row, cell);
}

}  // namespace

// With showGrid 1 the cell gives up its first column and row to the lines: at cell size 6, column
// 2 fills x = 13 to 17 and leaves x = 12 free; with showGrid 0 it fills 12 to 17.
ScreenRect cellRect(int column, int row) {
    const int g = editor.showGrid;
    const int left = column * editor.cellWidth, top = row * editor.cellHeight;
    return {left + g, top + g, left + editor.cellWidth - 1, top + editor.cellHeight - 1};
}

void drawGridLines() {
    if (!spriteHasPixels()) return;
    const int right = gridArea().right, bottom = gridArea().bottom;
    MouseHide();
    // One line more than there are columns, since the last one closes the right side: 12 columns
    // take 13 lines.
    for (int i = 0; i <= editor.spriteWidth; ++i) {
        DrawLine(i * editor.cellWidth, 0, i * editor.cellWidth, bottom, gridLineColour);
    }
    for (int j = 0; j <= editor.spriteHeight; ++j) {
        DrawLine(0, j * editor.cellHeight, right, j * editor.cellHeight, gridLineColour);
    }
    MouseShow();
}

void drawGrid() {
    if (!spriteHasPixels()) return;
    MouseHide();
    if (editor.showGrid == 1) {
        drawGridLines();
    } else {
        // The top and left sides lie off the screen; the right and bottom ones show.
        const ScreenRect area = gridArea();
        DrawLine(area.left - 1, area.top - 1, area.right, area.bottom, borderColour,
                 LineKind::boxOutline);
    }
    // Fetched once for the whole pass and handed to every cell.
    const std::optional<OnionSkin> skin = onionSkin();
    for (int y = 0; y < editor.spriteHeight; ++y) {
        for (int x = 0; x < editor.spriteWidth; ++x) paintCellWith(skin, x, y);
    }
    // After the cells: with grid lines the outline lies on the lines, which the cells leave
    // free, but without them the cells would cover it.
    const Selection& s = editor.selection;
    // The outline shows only on the sprite the selection was made in, although workRectangle uses
    // the selection on other sprites too. Sprite 0, no selection, matches no slot.
    if (s.sprite == editor.currentSprite) {
        DrawLine(s.firstColumn * editor.cellWidth, s.firstRow * editor.cellHeight,
                 (s.lastColumn + 1) * editor.cellWidth, (s.lastRow + 1) * editor.cellHeight,
                 outlineColour, LineKind::boxOutline, dottedLine);
    }
    MouseShow();
}

void paintCell(int column, int row) {
    paintCellWith(onionSkin(), column, row);
}

void paintOnionSkinMark(int column, int row) {
    paintMark(onionSkin(), column, row, cellRect(column, row));
}

void eraseGridArea() {
    FillRect(gridArea(), 0);
}

// Moves the cursor's frame from the cell in cursorColumn and cursorRow to the given one. It does
// not store the new place, so those two must still name the old cell when this is called.
void frameCursorCell(int column, int row) {
    const int cw = editor.cellWidth, ch = editor.cellHeight;
    const int c = editor.cursorColumn, r = editor.cursorRow;
    if (editor.showGrid == 1) {
        // The frame lies on the grid lines, so their colour takes it away. The old frame goes
        // first because neighbouring cells share a line, which must end up in the new frame's
        // colour.
        DrawLine(c * cw, r * ch, (c + 1) * cw, (r + 1) * ch, gridLineColour, LineKind::boxOutline);
        DrawLine(column * cw, row * ch, (column + 1) * cw, (row + 1) * ch, outlineColour,
                 LineKind::boxOutline);
    } else {
        // Painting the old cell's outer ring in its own colour takes the old frame away; in a
        // cell of two pixels the ring covers the onion skin's mark too.
        DrawLine(c * cw, r * ch, c * cw + cw - 1, r * ch + ch - 1,
                 getSpritePixel(editor.currentSprite, c, r), LineKind::boxOutline);
        paintOnionSkinMark(c, r);
        DrawLine(column * cw, row * ch, column * cw + cw - 1, row * ch + ch - 1, outlineColour,
                 LineKind::boxOutline);
    }
}

void redrawScreen() {
    MouseHide();
    ClearScreen();
    MouseShow();
    drawScreenLayout();
    drawGrid();
}
