/*
 * Keeps pointer position, buttons and a hide counter in the shared machine state and passes
 * pointer moves on to the current host. A negative counter means hidden, and the screen is noted
 * as changed when visibility flips.
 */
#include "platform/machine/mouse.h"

#include <algorithm>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/system/errors.h"

void MouseReset() {
    CurrentHost().pump(Reading::other);
    if (!machine.mouse.installed) {
        SetDisplayMode(DisplayMode::text);
        PrintText("ERROR: Mouse not installed.", false);
        EndProgram(1);
    }
    machine.mouse.hideCounter = -1;
    machine.mouse.x = screenWidth / 2;
    machine.mouse.y = screenHeight / 2;
    NoteScreenChange();
    CurrentHost().resetPointer(machine.mouse.x, machine.mouse.y);
}

void MouseShow() {
    if (machine.mouse.hideCounter < 0) {
        ++machine.mouse.hideCounter;
        if (machine.mouse.hideCounter == 0) NoteScreenChange();
    }
}

void MouseHide() {
    // The test comes before the decrement, so only the hide that leaves 0 notes a change. Two
    // hides give -2 and need two shows.
    if (machine.mouse.hideCounter == 0) NoteScreenChange();
    --machine.mouse.hideCounter;
}

void MouseShowAgain() {
    if (machine.mouse.hideCounter != 0) NoteScreenChange();
    machine.mouse.hideCounter = 0;
}

MouseReading MouseState() {
    // Pumping first lets input that is due reach the state copied below.
    CurrentHost().pump(Reading::mouse);
    return {machine.mouse.x, machine.mouse.y, machine.mouse.buttons};
}

void MouseSetPosition(int x, int y) {
    machine.mouse.x = std::clamp(x, 0, screenWidth - 1);
    machine.mouse.y = std::clamp(y, 0, screenHeight - 1);
    NoteScreenChange();
    CurrentHost().warpPointer(machine.mouse.x, machine.mouse.y);
}
