#pragma once

#include <cstdint>

// The character code of a Unicode character in the PC's code page 437, the character set of the
// text screen and of typed keys; 0 when the code page has no such character. Control characters
// map to 0 as well: they come from keys, not from typed text.
std::uint8_t CodePage437FromUnicode(char32_t character);
