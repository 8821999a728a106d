#pragma once

#include <cstdint>

// A 6 × 6 font for widget tests: every glyph but the blank (code 32) fills its whole cell, so the
// pixels a glyph sets are exactly its cell. The row bytes are 255, so the two low bits that a
// 6-pixel font ignores are set too.
const std::uint8_t* BlockFont6x6();
