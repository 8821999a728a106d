#pragma once

// The LINE, EMPTY BOX and FILLED BOX tools.

// Drags a shape of the current tool in the current colour from the start cell to the cell under
// the pointer, held in the sprite, with a rubber band: with showSolids the sprite holds the shape
// at every step, without it a dotted rectangle spans the cells. The drag goes on while the left
// button alone is down; it is committed when the buttons change otherwise (released, or the
// middle button added), which in the outline mode draws the shape into the sprite, and cancelled
// by Esc or the right button, which gives the sprite back as it was and sounds the error tone.
// Ends with the grid redrawn and no button down.
void dragShape(int startColumn, int startRow);
