#pragma once

#include "editor/core/editor.h"
#include "platform/machine/screen_rect.h"

// The editing grid: the current sprite enlarged at the top left of the screen, cellWidth ×
// cellHeight screen pixels per sprite pixel, with colour-8 grid lines between the cells when
// showGrid is set.

// The screen rectangle a cell is painted in: the whole cell, or without its top row and left
// column when the grid lines take them.
ScreenRect cellRect(int column, int row);

// The cells of the current sprite on the screen, the sprite area, where the pointer is over the
// sprite; and the whole grid, whose lines reach one column and one row further.
inline ScreenRect spriteArea() {
    return {0, 0, editor.spriteWidth * editor.cellWidth - 1,
            editor.spriteHeight * editor.cellHeight - 1};
}
inline ScreenRect gridArea() {
    const ScreenRect cells = spriteArea();
    return {cells.left, cells.top, cells.right + 1, cells.bottom + 1};
}

// Whether the whole current sprite is shown on the grid: sprites from a file wider than 256 or
// higher than 189 pixels get a cell size of 0 and cannot be edited through it.
inline bool gridShowsSprite() {
    return editor.cellWidth >= 1 && editor.spriteWidth > 0 && editor.spriteHeight > 0;
}

inline bool inSpriteArea(int x, int y) {
    return spriteArea().contains(x, y);
}

void drawGridLines();
void drawGrid();

// Paints cell (column, row) of the current sprite in its pixel's colour, with the onion skin's
// mark when the onion skin shows one there. The caller hides the pointer.
void paintCell(int column, int row);

// The onion skin's mark alone, for a caller that painted the cell its own way.
void paintOnionSkinMark(int column, int row);

// Fills the grid's screen area, lines included, with colour 0. The caller hides the pointer.
void eraseGridArea();

// Moves the white cursor frame from (cursorColumn, cursorRow) to (column, row). The caller
// hides the pointer and stores the new cell afterwards.
void frameCursorCell(int column, int row);

// Clears the screen and draws the layout and the grid.
void redrawScreen();
