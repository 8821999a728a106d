#include "editing/scroll.h"

#include "editing/scratch_copies.h"
#include "editing/work_rectangle.h"
#include "editor/core/grid.h"

namespace {

// The place, first + 0 to first + size − 1, that moves to `at` when everything moves by step.
int wrappedSource(int at, int step, int first, int size) {
    return first + ((at - first - step) % size + size) % size;
}

}  // namespace

void scrollPixels(int dx, int dy) {
    const bool moved = remapWorkRectangle([dx, dy](const WorkRectangle& cells, int x, int y) {
        return Cell{wrappedSource(x, dx, cells.firstColumn, cells.width()),
                    wrappedSource(y, dy, cells.firstRow, cells.height())};
    });
    if (moved) drawGrid();
}
