#pragma once

#include <SDL.h>

// When the X server goes away under the window (killed, or its connection broken), Xlib calls its
// input/output error handler from inside whatever call met the break and ends the process once
// the handler returns; no exception may cross the library on the way back. The handler installed
// here says so on standard error, gives the program its last chance to keep its work
// (platform/machine/unsaved_work_mark.h) and ends the process itself with exit code 1. Windows on
// other window systems tell the host by SDL's quit event instead.
void WatchForLostDisplay(SDL_Window* window);
