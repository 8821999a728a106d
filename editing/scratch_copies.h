#pragma once

#include <functional>

#include "editing/sprite_cell.h"
#include "editing/work_rectangle.h"

// The pixel transforms (scroll, rotate, mirror) work on the visible screen, as the editor always
// has: the current sprite is put at 1:1 at (0, 0) as the source copy and again at (w, 0) as the
// target copy, each new pixel is read from the unchanged source and written into the target, and
// the target is taken back into the sprite. The area lies inside the editing grid, which the
// caller's redraw paints over. The caller keeps the pointer hidden meanwhile.

// Whether the source copy and a target of the given size (w × h for a scroll or a mirror, h × w
// for a quarter turn) fit the screen side by side. The editor's own sprites always do; a sprite
// loaded from a file may be up to 8,192 pixels wide or high, and the commands refuse it rather
// than lose the pixels that would fall off the screen.
bool scratchCopiesFit(int targetWidth, int targetHeight);

// Every cell (x, y) of the work rectangle takes the pixel of the unchanged sprite at the cell
// source(rectangle, x, y) names; the other cells keep theirs. Nothing happens when the work
// rectangle is empty; a sprite the scratch area cannot hold is refused with the error tone.
// Returns whether the pixels were remapped.
bool remapWorkRectangle(const std::function<Cell(const WorkRectangle&, int x, int y)>& source);

// The current sprite at (0, 0) and at (spriteWidth, 0).
void putScratchCopies();

// Pixel (x, y) of the source copy.
int scratchSource(int x, int y);

// Pixel (x, y) of the target copy becomes the colour.
void setScratchTarget(int x, int y, int colour);

// The target copy's first width columns and height rows become the current sprite, with that
// width and height.
void takeScratchTarget(int width, int height);
