#pragma once

// Quarter turns and mirrors.

// A quarter turn of the whole sprite (width and height exchanged) or of a square selection:
// +1 clockwise, −1 counter-clockwise.
void rotateSprite(int direction);

// Flips the work rectangle left to right.
void mirrorColumns();

// Flips the work rectangle top to bottom.
void mirrorRows();
