#pragma once

#include <cstdint>
#include <optional>

// Returns at the start of the next vertical retrace, 70 times a second. A run of calls is the
// program's only delay.
void WaitVerticalRetrace();

// Milliseconds on the host's steady clock since it started. Reading the clock is not a poll:
// the host takes no input for it.
std::int64_t ElapsedMilliseconds();

// Asks the host to let a program that polls without news run again by the given time of the
// clock above (a host may otherwise sleep until the next input), for a program that has
// something to do then. One request stands at a time; a new one replaces it, and the host
// drops it once that time has come.
void WakeAt(std::int64_t milliseconds);

// Used by hosts: the time (of the clock above) the program asked to run again by, or nothing. A
// request whose time has come is dropped.
std::optional<std::int64_t> ProgramWakeRequest(std::int64_t nowMilliseconds);
