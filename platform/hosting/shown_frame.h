#pragma once

#include <cstdint>

#include "platform/hosting/frame_renderer.h"

// What a host last showed of the machine: whether a new frame has anything to show, and whether
// the screen itself must be compared for it. The emulated pointer that a host moves for the user
// is one of the machine's visible changes, but a frame that follows only such moves need not
// look at the framebuffer or the text screen.
class ShownFrame {
  public:
    // The emulated pointer to the point, for the user's own pointer; nothing when it is there.
    void movePointer(ScreenPoint point);

    // Whether anything visible changed since the last frame: a change the machine counted, or
    // the blinking text cursor's phase.
    bool outdated(bool cursorLit) const;

    // A frame is made now, with the cursor in that phase. True when anything but the host's own
    // pointer moves may have changed the screen.
    bool take(bool cursorLit);

  private:
    std::uint64_t shownChanges_ = 0;
    std::uint64_t pointerMoves_ = 0;  // of the changes since, those that moved the pointer
    bool shownCursorLit_ = true;
};
