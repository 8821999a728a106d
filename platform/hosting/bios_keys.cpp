#include "platform/hosting/bios_keys.h"

#include <array>

#include "platform/hosting/set1_scan_codes.h"

namespace {

struct Forms {
    BufferedKey plain, shifted, withCtrl, withAlt;
};

struct KeyRow {
    int usage;
    Forms forms;
};

constexpr BufferedKey extended(int scanCode) {
    return {0, static_cast<std::uint8_t>(scanCode)};
}

// The cursor and editing keys: plain and with Shift the same extended key.
constexpr Forms cursorKey(int scanCode, int withCtrl, int withAlt) {
    return {extended(scanCode), extended(scanCode), extended(withCtrl), extended(withAlt)};
}

constexpr std::array<KeyRow, 18> keyRows = {{
    {0x29, {{27, 1}, {27, 1}, {27, 1}, extended(1)}},                      // Esc
    {0x28, {{13, 28}, {13, 28}, {10, 28}, extended(28)}},                  // Enter
    {0x58, {{13, 28}, {13, 28}, {10, 28}, extended(166)}},                 // keypad Enter
    {0x2A, {{8, 14}, {8, 14}, {127, 14}, extended(14)}},                   // Backspace
    {0x2B, {{9, 15}, extended(15), extended(148), extended(165)}},         // Tab
    {0x52, cursorKey(72, 141, 152)},                                       // up
    {0x51, cursorKey(80, 145, 160)},                                       // down
    {0x50, cursorKey(75, 115, 155)},                                       // left
    {0x4F, cursorKey(77, 116, 157)},                                       // right
    {0x4A, cursorKey(71, 119, 151)},                                       // Home
    {0x4D, cursorKey(79, 117, 159)},                                       // End
    {0x4B, cursorKey(73, 132, 153)},                                       // Page Up
    {0x4E, cursorKey(81, 118, 161)},                                       // Page Down
    {0x49, cursorKey(82, 146, 162)},                                       // Insert
    {0x4C, cursorKey(83, 147, 163)},                                       // Delete
    {0x44, {extended(133), extended(135), extended(137), extended(139)}},  // F11
    {0x45, {extended(134), extended(136), extended(138), extended(140)}},  // F12
    // Without Num Lock the keypad's 5 is a key of its own; its other digits and its point are
    // the cursor keys of their scan codes (below).
    {0x5D, {extended(76), extended(76), extended(143), extended(76)}},
}};

// The keypad's digits and point without Num Lock, with the grey key each stands for.
struct KeypadKey {
    int usage;
    int greyUsage;
};
constexpr std::array<KeypadKey, 10> keypadKeys = {{
    {0x59, 0x4D},  // 1 End
    {0x5A, 0x51},  // 2 down
    {0x5B, 0x4E},  // 3 Page Down
    {0x5C, 0x50},  // 4 left
    {0x5E, 0x4F},  // 6 right
    {0x5F, 0x4A},  // 7 Home
    {0x60, 0x52},  // 8 up
    {0x61, 0x4B},  // 9 Page Up
    {0x62, 0x49},  // 0 Insert
    {0x63, 0x4C},  // . Delete
}};

constexpr int firstFunctionKey = 0x3A;  // F1; F1 to F10 follow in order

BufferedKey pick(const Forms& forms, KeyModifiers modifiers) {
    if (modifiers.alt) return forms.withAlt;
    if (modifiers.ctrl) return forms.withCtrl;
    if (modifiers.shift) return forms.shifted;
    return forms.plain;
}

std::optional<Forms> formsOf(int usage) {
    if (usage >= firstFunctionKey && usage < firstFunctionKey + 10) {
        const int n = usage - firstFunctionKey;
        return Forms{extended(59 + n), extended(84 + n), extended(94 + n), extended(104 + n)};
    }
    for (const KeyRow& row : keyRows) {
        if (row.usage == usage) return row.forms;
    }
    return std::nullopt;
}

}  // namespace

std::optional<BufferedKey> BiosKeyWithoutText(int usbUsage, KeyModifiers modifiers) {
    for (const KeypadKey& key : keypadKeys) {
        if (key.usage != usbUsage) continue;
        if (modifiers.numLock) return std::nullopt;  // it types its digit
        return BiosKeyWithoutText(key.greyUsage, modifiers);
    }
    if (usbUsage == 0x5D && modifiers.numLock) return std::nullopt;  // the keypad's 5 types 5
    if (const auto forms = formsOf(usbUsage)) return pick(*forms, modifiers);
    return std::nullopt;
}

std::optional<BufferedKey> BiosAltKey(int usbUsage) {
    constexpr int digitOne = 0x1E, digitZero = 0x27, minus = 0x2D, equals = 0x2E, space = 0x2C;
    if (usbUsage >= digitOne && usbUsage <= digitZero) {
        return extended(120 + (usbUsage - digitOne));
    }
    if (usbUsage == minus) return extended(130);
    if (usbUsage == equals) return extended(131);
    if (usbUsage == space) return BufferedKey{' ', 57};
    const std::uint8_t make = Set1MakeCode(usbUsage);
    const bool letter = usbUsage >= 0x04 && usbUsage <= 0x1D;
    // [ ] \ ; ' ` , . / and the key beside the left Shift of non-US keyboards.
    const bool punctuation = (usbUsage >= 0x2F && usbUsage <= 0x38) || usbUsage == 0x64;
    if (make != 0 && (letter || punctuation)) return extended(make);
    return std::nullopt;
}
