/*
 * Forwards waits and clock reads to the host and keeps a single wake time in the shared machine
 * state.
 */
#include "platform/machine/timing.h"

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

void WaitVerticalRetrace() {
    CurrentHost().waitRetrace();
}

std::int64_t ElapsedMilliseconds() {
    ++machine.clockReads;
    return CurrentHost().elapsedMilliseconds();
}

void WakeAt(std::int64_t milliseconds) {
    machine.wakeAt = milliseconds;
}

std::optional<std::int64_t> ProgramWakeRequest(std::int64_t nowMilliseconds) {
    // A negative time means no request, so a wake time of 0 still counts as one.
    if (machine.wakeAt >= 0 && nowMilliseconds >= machine.wakeAt) machine.wakeAt = -1;
    if (machine.wakeAt < 0) return std::nullopt;
    return machine.wakeAt;
}
