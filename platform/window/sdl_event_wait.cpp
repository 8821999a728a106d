#include "platform/window/sdl_event_wait.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

// SDL's window-manager header brings Xlib along where SDL has X11.
#if defined(PIXMINT_X11) && defined(SDL_VIDEO_DRIVER_X11)
#define PIXMINT_WAIT_ON_X11
#include <SDL_syswm.h>
#endif

SdlEventWait::SdlEventWait(SDL_Window* window, int wakeDescriptor)
    : wakeDescriptor_(wakeDescriptor) {
    if (watchConnection(window)) return;
    if (pipe(stopPipe_) != 0) throw std::runtime_error("pixmint: cannot watch for signals");
    watcher_ = std::thread([this] { watchDescriptor(); });
}

SdlEventWait::~SdlEventWait() {
    if (!watcher_.joinable()) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &byte, 1);
    watcher_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

bool SdlEventWait::watchConnection([[maybe_unused]] SDL_Window* window) {
#ifdef PIXMINT_WAIT_ON_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        connection_ = XConnectionNumber(info.info.x11.display);
        return true;
    }
#endif
    return false;
}

// SDL's wait ends on an event from any thread, where a signal handler may not push one itself.
void SdlEventWait::watchDescriptor() {
    pollfd watched[2] = {{wakeDescriptor_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        watched[0].revents = watched[1].revents = 0;
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) return;
        if (watched[0].revents != 0) {
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
            // The host sees the signal itself; one wake-up is enough, so stop watching until the
            // host goes.
            watched[0].fd = -1;
        }
    }
}

void SdlEventWait::wait(int timeoutMilliseconds) {
    if (connection_ < 0 || !waitOnConnection(timeoutMilliseconds)) {
        SDL_WaitEventTimeout(nullptr, timeoutMilliseconds);
    }
}

// True when it waited.
bool SdlEventWait::waitOnConnection([[maybe_unused]] int timeoutMilliseconds) {
#ifdef PIXMINT_WAIT_ON_X11
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
    auto* display = static_cast<Display*>(display_);
    XFlush(display);
    // Events Xlib has read already (while waiting for a reply, say) are no longer on the socket.
    if (XEventsQueued(display, QueuedAlready) == 0) {
        pollfd watched[2] = {{connection_, POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}};
        if (poll(watched, 2, timeoutMilliseconds) <= 0 || watched[0].revents == 0) return true;
    }
    SDL_PumpEvents();
    return true;
#else
    return false;
#endif
}

void SdlEventWait::pause(int timeoutMilliseconds) {
    pollfd wake{wakeDescriptor_, POLLIN, 0};
    poll(&wake, 1, timeoutMilliseconds);
}
