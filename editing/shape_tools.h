#pragma once

// The LINE, EMPTY BOX and FILLED BOX tools.

// Drags a shape of the current tool from the start cell to the cell under the pointer, with a
// rubber band, until the left button is released (committed) or Esc or the right button
// cancels it.
void dragShape(int startColumn, int startRow);
