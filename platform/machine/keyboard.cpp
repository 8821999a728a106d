/*
 * Hands out buffered keys as strings and reports the last scan code and the shift flags, pumping
 * the host before each read so that new input is in the machine first. Hosts supply keys through
 * PushKey.
 */
#include "platform/machine/keyboard.h"

#include <cctype>
#include <string_view>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace {

// The buffer must hold a key, since pop does not check; PollKey tests for one and GetKey waits for
// one.
std::string takeKey() {
    const BufferedKey key = machine.keys.pop();
    if (key.character != 0) return std::string(1, static_cast<char>(key.character));
    // The brace list makes a string of two bytes, the 0 included: cursor up gives 0 and 72.
    return std::string{'\0', static_cast<char>(key.scanCode)};
}

}  // namespace

std::string PollKey() {
    CurrentHost().pump(Reading::keyBuffer);
    if (machine.keys.empty()) return {};
    return takeKey();
}

std::string GetKey() {
    WaitForKey();
    return takeKey();
}

void WaitForKey() {
    CurrentHost().pump(Reading::keyBuffer);
    while (machine.keys.empty()) CurrentHost().pump(Reading::keyBuffer);
}

std::uint8_t ReadScanCode() {
    CurrentHost().pump(Reading::scanCode);
    return machine.lastScanCode;
}

std::uint8_t KeyboardFlags() {
    CurrentHost().pump(Reading::keyboardFlags);
    return machine.shiftBits;
}

void PushKey(std::uint8_t character, std::uint8_t scanCode) {
    machine.keys.push({character, scanCode});
}

std::uint8_t ScanCodeOfCharacter(char c) {
    // The rows of the US keyboard in set-1 order, unshifted and shifted.
    struct Row {
        std::uint8_t first;
        std::string_view plain, shifted;
    };
    static constexpr Row rows[] = {
        {2, "1234567890-=", "!@#$%^&*()_+"},
        {16, "qwertyuiop[]", "QWERTYUIOP{}"},
        {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    if (c == ' ') return scan_code::space;
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.plain.size(); ++i) {
            // One index serves both strings, so they must be equally long. 'R' is at index 3 of
            // the second row, giving 16 + 3 = 19.
            if (row.plain[i] == c || row.shifted[i] == c) {
                return static_cast<std::uint8_t>(row.first + i);
            }
        }
    }
    if (c == '\r') return scan_code::enter;
    if (c == 27) return scan_code::escape;
    if (c == 8) return scan_code::backspace;
    if (c == '\t') return scan_code::tab;
    return 0;
}
