#pragma once

#include <stdexcept>

// The two ways a conversion can fail, told apart by the exit code the tool returns for them.

// The command line does not say what to do: an unknown command or option, a missing argument, a
// value out of range. Exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An input that cannot be converted (missing, damaged, of the wrong size) or an output that
// cannot be written. Exit code 1.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
