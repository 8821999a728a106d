#include "editing/rotate_mirror.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void rotateSprite(int direction) {
    (void)direction;
    errorTone();
}

void mirrorColumns() {
    errorTone();
}

void mirrorRows() {
    errorTone();
}
