/*
 * Checks that a font set from a table of bytes is drawn bit by bit on the graphics screen. Each
 * test sets a size for the same glyph table, draws one character code and looks up which pixels
 * took the colour. The size decides how the table is cut into glyphs, so SetFont has to come
 * before DrawGlyph.
 */
#include "platform/machine/font.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine/graphics.h"
#include "tests/support/machine_test.h"

namespace {

using Pixels = std::vector<Pixel>;

class DrawGlyphTest : public GraphicsTest {
  protected:
    // Three glyphs of six rows: code 0 all rows 255, code 1 a diagonal, code 2 a single bit 7
    // in row 0 and a blank row everywhere else.
    std::array<std::uint8_t, 18> glyphs = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                           0x80, 0x40, 0x20, 0x10, 0x08, 0x04,  //
                                           0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
};

TEST_F(DrawGlyphTest, BeforeTheFirstSetFontTheSizesAre0) {
    EXPECT_EQ(FontWidth(), 0);
    EXPECT_EQ(FontHeight(), 0);
}

TEST_F(DrawGlyphTest, SetFontStoresTheSizes) {
    SetFont(6, 6, glyphs.data());
    EXPECT_EQ(FontWidth(), 6);
    EXPECT_EQ(FontHeight(), 6);
}

TEST_F(DrawGlyphTest, OnlyTheTopWidthBitsOfEachRowAreDrawn) {
    SetFont(6, 6, glyphs.data());
    // All eight bits of each row are set, but only six columns are drawn, giving 6 × 6 = 36
    // pixels.
    DrawGlyph(0, 100, 50, 4);
    EXPECT_EQ(PixelsOfColour(4).size(), 36u);
    EXPECT_TRUE(AreaIs(100, 50, 105, 55, 4));
}

TEST_F(DrawGlyphTest, TheGlyphOfCodeCStartsAtByteCTimesHeight) {
    SetFont(6, 6, glyphs.data());
    // Code 1 starts at byte 1 × 6, and its bit moves one place to the right in each row.
    DrawGlyph(1, 10, 20, 4);
    EXPECT_EQ(PixelsOfColour(4),
              (Pixels{{10, 20}, {11, 21}, {12, 22}, {13, 23}, {14, 24}, {15, 25}}));
}

TEST_F(DrawGlyphTest, ClearBitsLeaveTheScreenAsItWas) {
    FillRect(0, 0, 320, 200, 9);
    SetFont(6, 6, glyphs.data());
    DrawGlyph(2, 10, 20, 4);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{10, 20}}));
    EXPECT_EQ(PixelsOfColour(9).size(), 64000u - 1u);
}

TEST_F(DrawGlyphTest, UsesTheLow8BitsOfTheColour) {
    SetFont(6, 6, glyphs.data());
    // 0x103 keeps only its low byte, which is 3.
    DrawGlyph(2, 0, 0, 0x103);
    EXPECT_EQ(GetPixel(0, 0), 3);
}

TEST_F(DrawGlyphTest, ANarrowFontDrawsFewerColumns) {
    SetFont(3, 2, glyphs.data());  // code 0 is rows 0 and 1 of the table
    DrawGlyph(0, 0, 0, 4);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(DrawGlyphTest, PixelsPastTheScreenEdgeAreDropped) {
    SetFont(6, 6, glyphs.data());
    // The glyph would reach x 322 and y 202; only the 3 × 3 pixels up to 319 and 199 remain.
    DrawGlyph(0, 317, 197, 4);
    EXPECT_EQ(PixelsOfColour(4).size(), 9u);
    EXPECT_TRUE(AreaIs(317, 197, 319, 199, 4));
}

}  // namespace
