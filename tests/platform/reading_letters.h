#pragma once

#include "platform/machine/host.h"

// The readings of a poll written as one letter, for tests that play polls from a script: k key
// buffer, s scan code, f shift flags, m mouse, t retrace wait, anything else other.
inline Reading ReadingOfLetter(char letter) {
    switch (letter) {
        case 'k':
            return Reading::keyBuffer;
        case 's':
            return Reading::scanCode;
        case 'f':
            return Reading::keyboardFlags;
        case 'm':
            return Reading::mouse;
        case 't':
            return Reading::retrace;
        default:
            return Reading::other;
    }
}
