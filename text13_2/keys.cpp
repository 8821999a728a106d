/*
 * Turns a polled key string into one integer, its unsigned second byte negated when there are two.
 */
#include "text13_2/keys.h"

#include <string>

#include "platform/machine/keyboard.h"

std::int32_t ShiftState() {
    return KeyboardFlags();
}

int ReadKeyCode() {
    const std::string key = PollKey();
    if (key.empty()) return 0;
    if (key.size() == 2) return -static_cast<unsigned char>(key[1]);
    return static_cast<unsigned char>(key[0]);
}
