#include "editing/selection.h"

#include "editor/editor.h"
#include "editor/modal.h"

// Not built yet: these commands only sound the error tone, so they are never mistaken for done.
void selectArea() {
    errorTone();
}
void copySelection() {
    errorTone();
}
void pasteClipboard() {
    errorTone();
}
void deleteSelection() {
    errorTone();
}
void clearClipboard() {
    errorTone();
}

void clearSelection() {
    editor.selection = Selection{};
}
