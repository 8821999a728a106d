#pragma once

#include <ostream>

// Starts a line that tells the user of something a conversion could not keep, or chose for them;
// such lines go to standard error and do not change the exit code.
inline std::ostream& note(std::ostream& out) {
    return out << "pixmint-convert: note: ";
}
