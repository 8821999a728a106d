#include "platform/hosting/set1_scan_codes.h"

#include <array>
#include <utility>

namespace {

// USB HID usages of the keyboard page, from 0x04 (A) to 0x67 (keypad =), then the modifiers
// 0xE0 to 0xE7.
constexpr int firstUsage = 0x04;
constexpr std::array<std::uint8_t, 0x68 - firstUsage> mainKeys = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,              // 1 to 9, 0
    28, 1,  14, 15, 57,                                  // Enter, Esc, Backspace, Tab, Space
    12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,      // - = [ ] \ (non-US #) ; ' ` , . /
    58,                                                  // Caps Lock
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,      // F1 to F12
    55, 70, 69,                                          // Print Screen, Scroll Lock, Pause
    82, 71, 73, 83, 79, 81,                              // Insert, Home, PgUp, Delete, End, PgDn
    77, 75, 80, 72,                                      // right, left, down, up
    69, 53, 55, 74, 78, 28,                              // Num Lock, keypad / * - + Enter
    79, 80, 81, 75, 76, 77, 71, 72, 73, 82, 83,          // keypad 1 to 9, 0, .
    86, 93, 0,  0,                                       // non-US \, Application, Power, keypad =
};
constexpr std::array<std::uint8_t, 8> modifiers = {
    29, 42, 56, 91,  // left Ctrl, Shift, Alt, GUI
    29, 54, 56, 92,  // right Ctrl, Shift, Alt, GUI
};

}  // namespace

std::uint8_t Set1MakeCode(int usbUsage) {
    if (usbUsage >= firstUsage && usbUsage < firstUsage + static_cast<int>(mainKeys.size())) {
        return mainKeys[usbUsage - firstUsage];
    }
    if (usbUsage >= 0xE0 && usbUsage <= 0xE7) return modifiers[usbUsage - 0xE0];
    return 0;
}
