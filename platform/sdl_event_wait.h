#pragma once

#include <SDL.h>

// Sleeps until SDL has an event or the time is up. On X11 it watches the server connection
// itself: SDL's own wait reads the connection some two dozen times for every wake-up, which with
// a pointer move every 5 ms cost more than all the rest of the host. Elsewhere it is SDL's wait.
class SdlEventWait {
  public:
    explicit SdlEventWait(SDL_Window* window);

    // A negative timeout waits without limit. True when an event is ready.
    bool wait(int timeoutMilliseconds);

  private:
    void* display_ = nullptr;  // the X connection, when the window is on X11
    int connection_ = -1;
};
