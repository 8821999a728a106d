/*
 * Fills the glyph table once, on the first call, and hands out a pointer that stays valid until
 * the program ends.
 */
#include "tests/support/block_font.h"

#include <array>

namespace {

std::array<std::uint8_t, 256 * 6> makeBlockFont() {
    std::array<std::uint8_t, 256 * 6> glyphs{};
    glyphs.fill(0xFF);
    for (int r = 0; r < 6; ++r) glyphs[32 * 6 + r] = 0;
    return glyphs;
}

}  // namespace

const std::uint8_t* BlockFont6x6() {
    static const std::array<std::uint8_t, 256 * 6> glyphs = makeBlockFont();
    return glyphs.data();
}
