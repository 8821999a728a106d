#pragma once

#include <cstdint>

// The 8 × 8 font of text written at the cursor: 256 glyphs of 8 row bytes, bit 7 leftmost.
const std::uint8_t* ConsoleGlyphs();
