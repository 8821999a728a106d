#include "editing/flood_fill.h"

#include <algorithm>
#include <array>

#include "editor/core/grid.h"
#include "platform/machine/mouse.h"

namespace {

WorkRectangle cutToSprite(const WorkRectangle& limit, const SpriteImage& sprite) {
    return {std::max(limit.firstColumn, 0), std::max(limit.firstRow, 0),
            std::min(limit.lastColumn, sprite.width - 1),
            std::min(limit.lastRow, sprite.height - 1)};
}

bool contains(const WorkRectangle& r, Cell cell) {
    return cell.column >= r.firstColumn && cell.column <= r.lastColumn && cell.row >= r.firstRow &&
           cell.row <= r.lastRow;
}

}  // namespace

int floodFill(SpriteImage& sprite, Cell seed, const WorkRectangle& limit, std::uint8_t colour) {
    const int w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0 || w * h > spritePixelRoom) return 0;
    const WorkRectangle area = cutToSprite(limit, sprite);
    if (area.empty() || !contains(area, seed)) return 0;
    const std::uint8_t target = sprite.pixels[static_cast<std::size_t>(seed.row * w + seed.column)];
    if (target == colour) return 0;

    // Filled a row span at a time: from a waiting cell the span of the target colour through it
    // is filled, and in the rows above and below it the first cell of every run of the target
    // colour waits. Spans of one row do not overlap, so a cell waits at most once for the span
    // above it and once for the span below: never more than twice the sprite's pixels, and no
    // recursion.
    struct Place {
        std::int16_t column, row;
    };
    std::array<Place, 2 * spritePixelRoom> waiting;  // uninitialised: only pushed places are read
    std::size_t count = 0;
    auto at = [&](int column, int row) -> std::uint8_t& {
        return sprite.pixels[static_cast<std::size_t>(row * w + column)];
    };
    auto queueRuns = [&](int first, int last, int row) {
        if (row < area.firstRow || row > area.lastRow) return;
        for (int column = first; column <= last; ++column) {
            if (at(column, row) != target) continue;
            waiting[count++] = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
            while (column < last && at(column + 1, row) == target) ++column;
        }
    };
    int changed = 0;
    waiting[count++] = {static_cast<std::int16_t>(seed.column),
                        static_cast<std::int16_t>(seed.row)};
    while (count > 0) {
        const Place p = waiting[--count];
        if (at(p.column, p.row) != target) continue;  // filled since it was queued
        int first = p.column, last = p.column;
        while (first > area.firstColumn && at(first - 1, p.row) == target) --first;
        while (last < area.lastColumn && at(last + 1, p.row) == target) ++last;
        std::fill(&at(first, p.row), &at(last, p.row) + 1, colour);
        changed += last - first + 1;
        queueRuns(first, last, p.row - 1);
        queueRuns(first, last, p.row + 1);
    }
    return changed;
}

void floodFillAtPointer() {
    const MouseReading mouse = MouseState();
    if (!gridShowsSprite() || !inSpriteArea(mouse.x, mouse.y)) return;
    const Cell seed{mouse.x / editor.cellWidth, mouse.y / editor.cellHeight};
    const WorkRectangle limit =
        editor.selection.sprite == editor.currentSprite
            ? selectionWithin(editor.spriteWidth, editor.spriteHeight)
            : WorkRectangle{0, 0, editor.spriteWidth - 1, editor.spriteHeight - 1};
    const auto colour = static_cast<std::uint8_t>(editor.currentColour);
    if (floodFill(currentSpriteImage(), seed, limit, colour) > 0) drawGrid();
}
