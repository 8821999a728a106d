#include "editing/rotate_mirror.h"

#include <algorithm>

#include "editing/scratch_copies.h"
#include "editing/sprite_cell.h"
#include "editing/work_rectangle.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"

namespace {

// The whole sprite, w × h, becomes h × w: right new(x, y) = old(y, h − 1 − x), left
// new(x, y) = old(w − 1 − y, x).
void rotateWholeSprite(int direction) {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    MouseHide();
    const int side = std::max(w, h);
    FillRect(w, 0, side, side, 0);
    putScratchCopies();
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < h; ++x) {
            const int colour =
                direction > 0 ? scratchSource(y, h - 1 - x) : scratchSource(w - 1 - y, x);
            setScratchTarget(x, y, colour);
        }
    }
    takeScratchTarget(h, w);
    MouseShow();
    if (w != h) {
        selectSprite(editor.currentSprite);
        redrawScreen();
    }
}

// The square turns in place: right new(X1 + j, Y1 + i) = old(X1 + i, Y2 − j), left
// new(X1 + j, Y1 + i) = old(X2 − i, Y1 + j).
void rotateSquare(const WorkRectangle& square, int direction) {
    const int x1 = square.firstColumn, y1 = square.firstRow;
    const int x2 = square.lastColumn, y2 = square.lastRow;
    MouseHide();
    putScratchCopies();
    for (int i = 0; i < square.height(); ++i) {
        for (int j = 0; j < square.width(); ++j) {
            const int colour =
                direction > 0 ? scratchSource(x1 + i, y2 - j) : scratchSource(x2 - i, y1 + j);
            setScratchTarget(x1 + j, y1 + i, colour);
        }
    }
    takeScratchTarget(editor.spriteWidth, editor.spriteHeight);
    MouseShow();
}

}  // namespace

void rotateSprite(int direction) {
    const WorkRectangle cells = workRectangle();
    if (cells.empty()) return;
    const bool whole = editor.selection.sprite == 0;
    const bool fits = whole ? scratchCopiesFit(editor.spriteHeight, editor.spriteWidth)
                            : scratchCopiesFit(editor.spriteWidth, editor.spriteHeight);
    // A selection that is not square is not turned, nor a sprite the scratch area cannot hold.
    if (!fits || (!whole && cells.width() != cells.height())) {
        errorTone();
    } else if (whole) {
        rotateWholeSprite(direction);
    } else {
        rotateSquare(cells, direction);
    }
}

void mirrorColumns() {
    remapWorkRectangle([](const WorkRectangle& r, int x, int y) {
        return Cell{r.firstColumn + r.lastColumn - x, y};
    });
}

void mirrorRows() {
    remapWorkRectangle([](const WorkRectangle& r, int x, int y) {
        return Cell{x, r.firstRow + r.lastRow - y};
    });
}
