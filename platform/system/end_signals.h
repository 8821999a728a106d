#pragma once

#include <optional>

// Catches the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) for a host, which turns
// them into the program's end request at its next poll. The handler only notes the signal and
// writes a byte to a pipe, so that a host asleep on the pipe's read end wakes at once. One
// instance at a time; it puts the earlier handlers back when it goes.
class EndSignals {
  public:
    // Throws std::runtime_error when the pipe cannot be made.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Readable once a signal has come, and from then on.
    int descriptor() const;

    // The first of the signals that came, if one did.
    std::optional<int> caught() const;
};
