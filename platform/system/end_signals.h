#pragma once

#include <optional>
#include <span>

// Catches the signals that would end the program without a word, for a host, which turns them
// into the program's end request at its next poll: those that ask a program to end (SIGTERM,
// SIGINT, SIGHUP, SIGQUIT), those a program gets only when it asked for them or from another
// process (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGXCPU, the real-time
// signals), so that every one of them leaves the program its chance to keep its work. SIGPIPE
// and SIGXFSZ are ignored instead, so that a write to a closed connection or past the file size
// limit fails as a write and is reported as one. The handler only notes the signal and writes a
// byte to a pipe, so that a host asleep on the pipe's read end wakes at once. One instance at a
// time; it puts the earlier handlers back when it goes.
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

    // The signals caught, and those ignored.
    static std::span<const int> caughtSignals();
    static std::span<const int> ignoredSignals();
};
