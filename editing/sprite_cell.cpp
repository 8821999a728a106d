/*
 * Divides the pointer's pixels by the cell size, dropping the remainder and capping at the last
 * cell.
 */
#include "editing/sprite_cell.h"

#include <algorithm>

#include "editor/core/editor.h"

Cell pointerCell(const MouseReading& mouse) {
    return {std::min(mouse.x / editor.cellWidth, editor.spriteWidth - 1),
            std::min(mouse.y / editor.cellHeight, editor.spriteHeight - 1)};
}
