#pragma once

#include <cstdint>

#include "editing/sprite_cell.h"
#include "editing/work_rectangle.h"
#include "editor/core/editor.h"

// The flood fill of the "f" key: the region of one colour around a cell takes another colour.
// The region is 4-connected (cells that touch only at a corner do not join it) and never leaves
// the limiting rectangle.

// Every cell of the sprite that is joined to the seed through cells of the seed's colour, all
// inside the limit, takes the colour. The limit is cut to the sprite. Returns the number of
// pixels changed: 0 when the seed lies outside the limit or already has the colour.
int floodFill(SpriteImage& sprite, Cell seed, const WorkRectangle& limit, std::uint8_t colour);

// The "f" key: with the pointer over the grid, fills from the cell under it with the current
// colour, within the selection while the current sprite is the one it was made in, otherwise
// within the whole sprite; then shows the result on the grid. Anywhere else it does nothing.
void floodFillAtPointer();
