#include "editor/modal.h"

#include "platform/mouse.h"
#include "platform/sound.h"

void waitForRelease() {
    while (MouseState().buttons != 0) {
    }
}

void errorTone() {
    Tone(750, 0.2f);
}
