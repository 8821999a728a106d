#include "files/palette_editor.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void editPaletteColor(int c) {
    (void)c;
    errorTone();
}
