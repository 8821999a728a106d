#pragma once

#include <cstdint>
#include <string>

// The keyboard as the program sees it: the BIOS key buffer, the last set-1 scan code the
// keyboard sent, and the shift flags. Every read lets the host take in new input first.

// Set-1 make codes the editor tests.
namespace scan_code {
inline constexpr std::uint8_t escape = 1;
inline constexpr std::uint8_t backspace = 14;
inline constexpr std::uint8_t tab = 15;
inline constexpr std::uint8_t enter = 28;
inline constexpr std::uint8_t ctrl = 29;
inline constexpr std::uint8_t leftShift = 42;
inline constexpr std::uint8_t rightShift = 54;
inline constexpr std::uint8_t alt = 56;
inline constexpr std::uint8_t space = 57;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t releaseBit = 128;
}  // namespace scan_code

// The next buffered key without waiting: "" when none is waiting, one character, or a 0 byte and
// the scan code for a key without a character.
std::string PollKey();

// Waits for a key and takes it out of the buffer; the same forms as PollKey.
std::string GetKey();

// Waits until a key is in the buffer and leaves it there.
void WaitForKey();

// The last scan code the keyboard sent: the make code while the key is held, make + 128 after
// its release. Leaves the key buffer alone.
std::uint8_t ReadScanCode();

// The BIOS shift flag bytes: bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt.
std::uint8_t KeyboardFlags();

// Used by hosts: a key goes into the buffer, unless the buffer is full.
void PushKey(std::uint8_t character, std::uint8_t scanCode);

// The set-1 make code of the key that types a printable ASCII character on a US keyboard, or 0.
std::uint8_t ScanCodeOfCharacter(char c);
