#pragma once

#include "platform/machine/mouse.h"

// A cell of the current sprite, as column and row.
struct Cell {
    int column = 0;
    int row = 0;

    bool operator==(const Cell&) const = default;
};

// The cell under the pointer, held in the sprite: a pointer right of or below the grid gives
// the last column or row.
Cell pointerCell(const MouseReading& mouse);
