#include "editing/test_view.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void testSprite() {
    errorTone();
}
