#pragma once

#include <SDL.h>

#include <thread>

// Sleeps until SDL has an event, a descriptor the host watches becomes readable (the pipe of the
// end signals), or the time is up. On X11 it watches the server connection itself: SDL's own wait
// reads the connection some two dozen times for every wake-up, which with a pointer move every
// 5 ms cost more than all the rest of the host. Elsewhere (or built without X11) it is SDL's
// wait, and a thread that watches the descriptor pushes an event to end it.
class SdlEventWait {
  public:
    SdlEventWait(SDL_Window* window, int wakeDescriptor);
    ~SdlEventWait();
    SdlEventWait(const SdlEventWait&) = delete;
    SdlEventWait& operator=(const SdlEventWait&) = delete;

    // A negative timeout waits without limit.
    void wait(int timeoutMilliseconds);
    // Sleeps without watching for events; only the wake descriptor ends it early.
    void pause(int timeoutMilliseconds);

  private:
    bool watchConnection(SDL_Window* window);
    bool waitOnConnection(int timeoutMilliseconds);
    void watchDescriptor();

    int wakeDescriptor_;
    void* display_ = nullptr;  // the X connection, when the window is on X11
    int connection_ = -1;
    int stopPipe_[2] = {-1, -1};  // ends the watching thread
    std::thread watcher_;
};
