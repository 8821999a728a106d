#pragma once

// Quarter turns and mirrors of the current sprite's work rectangle (the selection cut to the
// sprite, or the whole sprite). None of them changes the selection, and none does anything when
// the work rectangle has no cell in the current sprite. The callers redraw the grid or the
// screen.

// A quarter turn, +1 clockwise, −1 counter-clockwise. Without a selection the whole sprite turns
// and its width and height are exchanged (a sprite whose size changed is selected afresh, for
// its cell size, and the screen redrawn); a square selection turns in place; a selection that is
// not square is refused with the error tone and nothing changes.
void rotateSprite(int direction);

// Flips the work rectangle left to right.
void mirrorColumns();

// Flips the work rectangle top to bottom.
void mirrorRows();
