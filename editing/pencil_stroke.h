#pragma once

// The PENCIL's stroke: the left button held down. Each pass paints every cell on the line from
// the cell under the pointer in the pass before to the cell under it now, by the rule of the
// LINE tool, so that a stroke has no gaps however fast the hand moves; the cells of the line that
// lie off the sprite are left out, and so are those that have the colour already. The stroke is
// one undo step, begun when it first paints.

// A pass of the stroke with the pointer at the screen pixel (x, y), over the sprite or not.
void continuePencilStroke(int x, int y);

// The left button came up, or another went down with it: the next pass starts a new stroke.
void endPencilStroke();
