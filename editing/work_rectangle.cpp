/*
 * Cuts the selection to a sprite by lowering its last corner only, so a selection that starts
 * beyond the sprite ends before it starts, which empty() reports.
 */
#include "editing/work_rectangle.h"

#include <algorithm>

#include "editor/core/editor.h"

WorkRectangle selectionWithin(int spriteWidth, int spriteHeight) {
    const Selection& s = editor.selection;
    return {s.firstColumn, s.firstRow, std::min(s.lastColumn, spriteWidth - 1),
            std::min(s.lastRow, spriteHeight - 1)};
}

WorkRectangle workRectangle() {
    if (editor.selection.sprite != 0)
        return selectionWithin(editor.spriteWidth, editor.spriteHeight);
    return {0, 0, editor.spriteWidth - 1, editor.spriteHeight - 1};
}
