/*
 * Hands out a read-only pointer to one constant 2048-byte glyph table.
 */
#include "platform/console_font.h"

#include <array>

namespace {
const std::array<std::uint8_t, 256 * 8> glyphs{};
}

const std::uint8_t* ConsoleGlyphs() { return glyphs.data(); }
