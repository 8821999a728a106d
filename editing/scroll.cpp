#include "editing/scroll.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void scrollPixels(int dx, int dy) {
    (void)dx;
    (void)dy;
    errorTone();
}
