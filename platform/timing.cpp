#include "platform/timing.h"

#include "platform/host.h"

void WaitVerticalRetrace() {
    CurrentHost().waitRetrace();
}
