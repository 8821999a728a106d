#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/hosting/frame_renderer.h"

// The way a window's pixels reach the screen. The frame renderer draws into the canvas, at the
// window's size in pixels; the presenter shows the rectangles that changed.
class SdlPresenter {
  public:
    virtual ~SdlPresenter() = default;

    // A canvas for the window as large as it is now, to be drawn whole. Throws
    // std::runtime_error that names the cause when there is nothing to draw into.
    virtual WindowCanvas attach() = 0;
    // Shows the changed rectangles of the canvas, or all of it.
    virtual void present(const std::vector<WindowRect>& changed, bool whole) = 0;
    // Whether the window's pixels are no longer those of the canvas attached last (a new size
    // that no event has told of yet).
    virtual bool stale() = 0;
    // What it presents through, for the log of a benchmark.
    virtual const char* name() const = 0;
};

// The window's own surface, as X11 gives it (sent with X shared memory), where there is one;
// otherwise an SDL renderer with a streaming texture (Wayland, macOS). Throws std::runtime_error
// that names the cause when neither can be had.
std::unique_ptr<SdlPresenter> MakeSdlPresenter(SDL_Window* window);

// Throws std::runtime_error: "pixmint: <what>: <SDL's reason, or that it gave none>".
[[noreturn]] void FailWithSdlReason(const char* what);
