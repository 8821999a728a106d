/*
 * Passes waiting and clock reading to the current host; WakeAt only stores its time in `machine`.
 */
#include "platform/timing.h"

#include "platform/host.h"
#include "platform/machine.h"

void WaitVerticalRetrace() {
    CurrentHost().waitRetrace();
}

std::int64_t ElapsedMilliseconds() {
    return CurrentHost().elapsedMilliseconds();
}

void WakeAt(std::int64_t milliseconds) {
    machine.wakeAt = milliseconds;
}
