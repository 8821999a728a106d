/*
 * Transforms the current sprite through screen pixels: two copies are put, pixels go from the left
 * one to the right, and the right one is taken back last.
 */
#include "editing/scratch_copies.h"

#include <algorithm>

#include "editor/core/editor.h"
#include "editor/core/modal.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"

bool scratchCopiesFit(int targetWidth, int targetHeight) {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    // The target's place first holds the sprite at its old size, hence the larger of both: 200 ×
    // 100 turned to 100 × 200 needs 400 columns, 200 rows.
    return w + std::max(w, targetWidth) <= screenWidth && std::max(h, targetHeight) <= screenHeight;
}

bool remapWorkRectangle(const std::function<Cell(const WorkRectangle&, int x, int y)>& source) {
    const WorkRectangle cells = workRectangle();
    if (cells.empty()) return false;
    if (!scratchCopiesFit(editor.spriteWidth, editor.spriteHeight)) {
        errorTone();
        return false;
    }
    MouseHide();
    putScratchCopies();
    for (int y = cells.firstRow; y <= cells.lastRow; ++y) {
        for (int x = cells.firstColumn; x <= cells.lastColumn; ++x) {
            const Cell from = source(cells, x, y);
            setScratchTarget(x, y, scratchSource(from.column, from.row));
        }
    }
    takeScratchTarget(editor.spriteWidth, editor.spriteHeight);
    MouseShow();
    return true;
}

void putScratchCopies() {
    PutImage(0, 0, currentSpriteImage());
    // A full copy, so cells a remap skips keep their pixels.
    PutImage(editor.spriteWidth, 0, currentSpriteImage());
}

int scratchSource(int x, int y) {
    return GetPixel(x, y);
}

void setScratchTarget(int x, int y, int colour) {
    SetPixel(editor.spriteWidth + x, y, colour);
}

void takeScratchTarget(int width, int height) {
    const int left = editor.spriteWidth;
    // Corners are inclusive: left 16 and width 16 take columns 16 to 31.
    GetImage(left, 0, left + width - 1, height - 1, currentSpriteImage());
}
