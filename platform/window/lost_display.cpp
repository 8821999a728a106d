/*
 * When the X11 connection breaks, a process-wide Xlib handler reports it, calls TakeLastChance and
 * exits with 1; in builds without X11 nothing is installed.
 */
#include "platform/window/lost_display.h"

#include <unistd.h>

#include <cstdio>

#include "platform/machine/unsaved_work_mark.h"

// SDL's window-manager header brings Xlib along where SDL has X11.
#if defined(PIXMINT_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define PIXMINT_WATCH_X11
#include <SDL_syswm.h>
#endif

namespace {

#ifdef PIXMINT_WATCH_X11
int displayLost(Display* display) {
    std::fprintf(stderr, "pixmint: the connection to the display %s broke\n",
                 DisplayString(display));
    TakeLastChance("the display was lost");
    // _exit flushes no stdio buffers and runs no atexit handlers.
    std::fflush(stderr);
    ::_exit(1);
}
#endif

}  // namespace

void WatchForLostDisplay([[maybe_unused]] SDL_Window* window) {
#ifdef PIXMINT_WATCH_X11
    // SDL_GetWindowWMInfo fails unless the version is filled in first.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        XSetIOErrorHandler(displayLost);
#endif
}
