/*
 * Turns successive pointer positions into a freehand line: lastCell carries the end of one pass to
 * the start of the next, until ending the stroke empties it.
 */
#include "editing/pencil_stroke.h"

#include <optional>

#include "editing/sprite_cell.h"
#include "editor/core/editor.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "platform/machine/graphics.h"

namespace {

// The cell of the stroke's last pass; it may lie right of or below the sprite.
std::optional<Cell> lastCell;

bool inSprite(Cell cell) {
    return cell.column >= 0 && cell.column < editor.spriteWidth && cell.row >= 0 &&
           cell.row < editor.spriteHeight;
}

}  // namespace

void continuePencilStroke(int x, int y) {
    const Cell cell{x / editor.cellWidth, y / editor.cellHeight};
    // A stroke's first pass has no earlier cell, so its line is the single cell under the pointer.
    const Cell from = lastCell.value_or(cell);
    // Kept before the return below, so passes off the sprite still move the next line's start.
    lastCell = cell;
    if (!inSprite(from) && !inSprite(cell)) return;
    for (const LinePoint& point : LinePoints(from.column, from.row, cell.column, cell.row)) {
        if (!inSprite({point.x, point.y})) continue;
        if (getSpritePixel(editor.currentSprite, point.x, point.y) == editor.currentColour)
            continue;
        if (!undoStepOpen()) beginUndoStep(UndoScope::sprites);
        setSpritePixel(point.x, point.y, editor.currentColour, true);
    }
}

void endPencilStroke() {
    lastCell.reset();
}
