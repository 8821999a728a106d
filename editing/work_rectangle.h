#pragma once

// The rectangle of cells that scroll, rotate, mirror and DELETE work on: the selection whenever
// one exists, whichever sprite it was made in, otherwise the whole current sprite. A selection
// keeps its numbers when sprites change, so it is cut to the sprite it is used on; what lies
// outside that sprite is left out, and a selection wholly outside it leaves an empty rectangle.

struct WorkRectangle {
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = -1;  // both ends included
    int lastRow = -1;

    bool empty() const { return lastColumn < firstColumn || lastRow < firstRow; }
    int width() const { return lastColumn - firstColumn + 1; }
    int height() const { return lastRow - firstRow + 1; }
};

// The selected cells that lie inside a sprite of the given size.
WorkRectangle selectionWithin(int spriteWidth, int spriteHeight);

// The selection cut to the current sprite, or the whole current sprite without a selection.
WorkRectangle workRectangle();
