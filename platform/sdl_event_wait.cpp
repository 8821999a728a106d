/*
 * Sleeps in poll on the X11 socket found by the constructor; for other windows connection_ stays
 * -1 and SDL's own wait runs.
 */
#include "platform/sdl_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

SdlEventWait::SdlEventWait(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        connection_ = XConnectionNumber(info.info.x11.display);
    }
}

bool SdlEventWait::wait(int timeoutMilliseconds) {
    if (connection_ < 0) return SDL_WaitEventTimeout(nullptr, timeoutMilliseconds) == 1;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    auto* display = static_cast<Display*>(display_);
    // Requests still buffered would not reach the server during the sleep, nor would their answers
    // come.
    XFlush(display);
    // Events Xlib has read already (while waiting for a reply, say) are no longer on the socket.
    if (XEventsQueued(display, QueuedAlready) == 0) {
        pollfd connection{connection_, POLLIN, 0};
        if (poll(&connection, 1, timeoutMilliseconds) <= 0) return false;
    }
    SDL_PumpEvents();
    // Socket traffic need not become an SDL event, so this can be false before the time is up.
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}
