#include "files/sprite_save.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void saveSprites() {
    errorTone();
}
