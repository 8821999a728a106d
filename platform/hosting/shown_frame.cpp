/*
 * Tells whether the screen or the cursor's phase differs from the last frame taken, and whether
 * more than the pointer changed.
 */
#include "platform/hosting/shown_frame.h"

#include "platform/machine/machine.h"

void ShownFrame::movePointer(ScreenPoint point) {
    if (point.x == machine.mouse.x && point.y == machine.mouse.y) return;
    machine.mouse.x = point.x;
    machine.mouse.y = point.y;
    NoteScreenChange();
    ++pointerMoves_;
}

bool ShownFrame::outdated(bool cursorLit) const {
    return machine.screenChanges != shownChanges_ || cursorLit != shownCursorLit_;
}

bool ShownFrame::take(bool cursorLit) {
    // Pointer moves count as screen changes too: 5 changes with 5 moves give false, 6 give true.
    const bool screenTouched = machine.screenChanges - shownChanges_ != pointerMoves_;
    shownChanges_ = machine.screenChanges;
    pointerMoves_ = 0;
    shownCursorLit_ = cursorLit;
    return screenTouched;
}
