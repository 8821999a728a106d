#pragma once

#include <optional>

#include "platform/hosting/frame_renderer.h"

// Where the emulated pointer goes when the user's pointer moves, for a host that cannot move the
// user's pointer (a web page). The program moves the emulated pointer by itself (the cursor keys
// step it from cell to cell, a menu keeps it on the highlighted entry); the user's pointer then
// stays where it was, and taking its position as it is would throw the emulated pointer back at
// the next touch of the mouse. So after such a move the emulated pointer follows the user's
// pointer by its motion, pixel for pixel, until the two meet again: on the same pixel (pushing
// against an edge of the screen brings them together), or when the user's pointer leaves the
// page, where the emulated one stays at the edge it left by. Until the program moves it, the
// emulated pointer is simply the pixel under the user's pointer.
//
// All positions are pixels of the screen, as ScreenPixelAt gives them (clamped to the screen).
class BrowserPointer {
  public:
    // The user's pointer is now over the pixel under; gives the emulated pointer's new place.
    ScreenPoint moved(ScreenPoint under, ScreenPoint emulated);

    // The program put the emulated pointer at the pixel.
    void programMoved(ScreenPoint to);

    // The mouse driver was reset to the pixel (the middle of the screen); gives the emulated
    // pointer's new place: under the user's pointer when it is over the page, there otherwise.
    ScreenPoint reset(ScreenPoint to);

    // The user's pointer left the page over (the edge pixel nearest to) under; the emulated
    // pointer goes there.
    ScreenPoint left(ScreenPoint under);

    // The screen's place on the page changed: the next move starts from where it lands.
    void forgetLast() { last_.reset(); }

    // Whether the emulated pointer is the pixel under the user's pointer.
    bool together() const { return together_; }

  private:
    std::optional<ScreenPoint> last_;  // the pixel under the user's pointer at the last event
    bool together_ = true;
};
