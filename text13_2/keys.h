#pragma once

#include <cstdint>

// 256 × the second BIOS keyboard status byte + the first: bit 0 right Shift, bit 1 left Shift.
std::int32_t ShiftState();

// Takes the next key from the buffer without waiting: 0 for none, the character code of an
// ordinary key, or minus the scan code of a key without a character (−72 up, −80 down).
int ReadKeyCode();
