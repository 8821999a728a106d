#pragma once

#include <cstdint>

#include "platform/machine/unsaved_work_mark.h"

// What a primitive is about to read when it lets the host take in input. A polling loop reads
// the same things over and over, and the key buffer first in each pass of the editor's loop, so
// the host's pacing can tell one pass from the next by them.
enum class Reading { keyBuffer, scanCode, keyboardFlags, mouse, retrace, other };

// The whole contract between the emulated machine and the outside world. The platform primitives
// that read input or wait call the installed host first, so the machine's input state is current
// and the screen the user sees keeps up with the framebuffer.
class Host {
  public:
    virtual ~Host() = default;

    // Takes in what happened outside since the last call (keys, pointer, buttons, window events)
    // and shows what changed on the screen. Called by every primitive that reads input, with what
    // it is about to read. The host may sleep in it until something happens.
    virtual void pump(Reading reading) = 0;

    // Returns at the next tick of the 70 Hz vertical retrace clock.
    virtual void waitRetrace() = 0;

    // Sounds a square wave of the given frequency and length; does not wait for it to end.
    virtual void tone(double hertz, double seconds) = 0;

    // The console's short warning beep.
    virtual void beep() = 0;

    // Milliseconds since the host started, on a steady clock.
    virtual std::int64_t elapsedMilliseconds() const = 0;

    // Moves the user's pointer to the screen pixel (x, y), where the program put the emulated one.
    virtual void warpPointer(int x, int y) = 0;

    // The mouse driver was reset, which puts the pointer at the screen pixel (x, y), the middle of
    // the screen, as it does at every switch of the display mode. A host that can moves the
    // user's pointer there; one that cannot puts the emulated pointer under the user's instead,
    // since the program aimed it nowhere.
    virtual void resetPointer(int x, int y) { warpPointer(x, y); }

    // Shows whether the program holds work that no file has, and whether a recovery copy holds
    // it (a mark in the window's title). A host may also guard its own ways out with it.
    virtual void showUnsavedWork(UnsavedWork work) = 0;
};

// The host every primitive talks to. A host must be installed before any primitive that reads
// input runs; installing another replaces it.
void InstallHost(Host& host);
// Takes the host out again if it is the installed one; a host that goes away calls this.
void UninstallHost(const Host& host);
Host& CurrentHost();
