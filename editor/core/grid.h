#pragma once

#include "editor/core/editor.h"

// The editing grid: the current sprite enlarged at the top left of the screen, cellWidth ×
// cellHeight screen pixels per sprite pixel, with colour-8 grid lines between the cells when
// showGrid is set.

struct CellRect {
    int x, y, width, height;
};

// The screen rectangle a cell is painted in: the whole cell, or without its top row and left
// column when the grid lines take them.
CellRect cellRect(int column, int row);

// Whether the whole current sprite is shown on the grid: sprites from a file wider than 256 or
// higher than 189 pixels get a cell size of 0 and cannot be edited through it.
inline bool gridShowsSprite() {
    return editor.cellWidth >= 1 && editor.spriteWidth > 0 && editor.spriteHeight > 0;
}

// Whether a screen point lies on the cells of the current sprite (the sprite area).
inline bool inSpriteArea(int x, int y) {
    return x < editor.spriteWidth * editor.cellWidth && y < editor.spriteHeight * editor.cellHeight;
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
