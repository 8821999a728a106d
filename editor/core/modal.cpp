/*
 * Blocking waits, a key drain and one tone, shared by loops that poll the mouse and keyboard
 * themselves.
 */
#include "editor/core/modal.h"

#include <string>

#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/machine/sound.h"
#include "platform/machine/timing.h"

void waitForRelease() {
    while (MouseState().buttons != 0) {
    }
}

void waitRetraces(int count) {
    for (int i = 0; i < count; ++i) WaitVerticalRetrace();
}

bool escapeTyped() {
    bool escape = false;
    // The |= keeps an earlier Esc while the remaining keys are drained.
    for (std::string key = PollKey(); !key.empty(); key = PollKey()) escape |= key == "\x1b";
    return escape;
}

void errorTone() {
    Tone(750, 0.2f);
}
