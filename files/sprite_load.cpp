#include "files/sprite_load.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void loadSprites() {
    errorTone();
}
