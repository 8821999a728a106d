#include "editing/scroll.h"

#include "editing/scratch_copies.h"
#include "editing/work_rectangle.h"
#include "editor/editor.h"
#include "editor/grid.h"
#include "editor/modal.h"
#include "platform/mouse.h"

namespace {

// The place, first + 0 to first + size − 1, that moves to `at` when everything moves by step.
int wrappedSource(int at, int step, int first, int size) {
    return first + ((at - first - step) % size + size) % size;
}

}  // namespace

void scrollPixels(int dx, int dy) {
    const WorkRectangle cells = workRectangle();
    if (cells.empty())
        return;
    if (!scratchCopiesFit(editor.spriteWidth, editor.spriteHeight)) {
        errorTone();
        return;
    }
    MouseHide();
    putScratchCopies();
    for (int y = cells.firstRow; y <= cells.lastRow; ++y) {
        const int fromRow = wrappedSource(y, dy, cells.firstRow, cells.height());
        for (int x = cells.firstColumn; x <= cells.lastColumn; ++x) {
            const int fromColumn = wrappedSource(x, dx, cells.firstColumn, cells.width());
            setScratchTarget(x, y, scratchSource(fromColumn, fromRow));
        }
    }
    takeScratchTarget(editor.spriteWidth, editor.spriteHeight);
    MouseShow();
    drawGrid();
}
