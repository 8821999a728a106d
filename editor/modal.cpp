/*
 * Waits on the mouse, drains typed keys and sounds the error tone.
 */
#include "editor/modal.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/sound.h"

void waitForRelease() {
    while (MouseState().buttons != 0) {
    }
}

bool escapeTyped() {
    bool escape = false;
    // Reads on after an Escape, so other keys typed meanwhile are discarded too.
    for (std::string key = PollKey(); !key.empty(); key = PollKey()) escape |= key == "\x1b";
    return escape;
}

void errorTone() {
    Tone(750, 0.2f);
}
