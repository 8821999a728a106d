#pragma once

// The screen point in the middle of grid cell (column, row) at cell size 6: the cells of the
// 12 × 12 start-up sprite and of every sprite up to 42 × 31.
inline int cellX(int column) {
    return column * 6 + 3;
}
inline int cellY(int row) {
    return row * 6 + 3;
}
