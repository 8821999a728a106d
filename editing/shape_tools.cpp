#include "editing/shape_tools.h"

#include "editor/modal.h"

// Not built yet: the command only sounds the error tone, so it is never mistaken for done.
void dragShape(int startColumn, int startRow) {
    (void)startColumn;
    (void)startRow;
    errorTone();
}
