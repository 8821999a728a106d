#pragma once

#include <SDL.h>

#include <optional>

// Full screen for the window and back again, on Alt+Enter. Where a window manager does full
// screen (the EWMH full-screen state on X11, or the compositor elsewhere), SDL asks for it. On
// X11 with no window manager, or one that predates that state (twm), nobody would honour the
// request, and SDL would take the window for the size of the display while it kept its size: there
// the window covers its display itself, a frame of the window manager's pushed off the display's
// edges, and goes back to exactly where it was.
class SdlFullScreen {
  public:
    explicit SdlFullScreen(SDL_Window* window) : window_(window) {}

    void toggle();

  private:
    bool fillDisplayItself();

    SDL_Window* window_;
    // The place a move asks for to put the window back where it was before it covered the
    // display itself, and its size then.
    std::optional<SDL_Rect> windowed_;
};
