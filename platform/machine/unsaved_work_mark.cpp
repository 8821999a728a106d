#include "platform/machine/unsaved_work_mark.h"

#include "platform/machine/host.h"

void ShowUnsavedWork(bool unsaved) {
    CurrentHost().showUnsavedWork(unsaved);
}
