#include "text13_2/text.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "tests/support/machine_test.h"

namespace {

using Pixels = std::vector<Pixel>;

// A 6 × 6 font whose glyphs tell each other apart by a single set pixel: "A" has its top-left
// pixel, "B" its bottom-right one (column 5, row 5), the grave accent the pixel at column 2 of
// row 1, "C" the whole top row, "D" the whole left column.
class DrawTextTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        glyph('A')[0] = 0x80;
        glyph('B')[5] = 0x04;
        glyph('`')[1] = 0x20;
        glyph('C')[0] = 0xFC;
        for (int r = 0; r < 6; ++r) glyph('D')[r] = 0x80;
        SetFont(6, 6, glyphs.data());
    }

    std::uint8_t* glyph(char c) { return glyphs.data() + static_cast<unsigned char>(c) * 6; }

    std::array<std::uint8_t, 256 * 6> glyphs{};
};

TEST_F(DrawTextTest, EachCharacterAdvancesByTheFontWidth) {
    DrawText("AB", 10, 20, 4);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{10, 20}, {16 + 5, 20 + 5}}));
}

TEST_F(DrawTextTest, AnEmptyTextDrawsNothing) {
    DrawText("", 10, 20, 4);
    EXPECT_TRUE(PixelsOfColour(4).empty());
}

TEST_F(DrawTextTest, TheGraveAccentAndControlCodesAreDrawnAsGlyphs) {
    DrawText("A`\rB", 0, 0, 4);
    // The accent at (6, 0), the carriage return's empty glyph at 12, "B" at 18.
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{0, 0}, {6 + 2, 1}, {18 + 5, 5}}));
}

TEST_F(DrawTextTest, TextHasNoBackground) {
    DrawText("C", 50, 50, 3);
    DrawText("D", 50, 50, 4);
    // The second text changes only its own pixels: the top row's first pixel is shared.
    Pixels left;
    for (int r = 0; r < 6; ++r) left.push_back({50, 50 + r});
    EXPECT_EQ(PixelsOfColour(4), left);
    EXPECT_EQ(PixelsOfColour(3), (Pixels{{51, 50}, {52, 50}, {53, 50}, {54, 50}, {55, 50}}));
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u - 11u);
}

TEST_F(DrawTextTest, TheAdvanceFollowsTheCurrentFont) {
    SetFont(4, 6, glyphs.data());
    DrawText("AAA", 0, 0, 4);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{0, 0}, {4, 0}, {8, 0}}));
}

TEST_F(DrawTextTest, DrawNumberDrawsTheDigitsWithoutSignOrBlanks) {
    // Each digit glyph marks its own column: the glyph of code c sets the pixel c − '0'.
    for (char d = '0'; d <= '9'; ++d) glyph(d)[0] = static_cast<std::uint8_t>(0x80 >> (d - '0'));
    glyph('-')[3] = 0xFC;
    glyph(' ')[3] = 0xFC;
    DrawNumber(-12, 0, 0, 4);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{1, 0}, {6 + 2, 0}}));
}

}  // namespace
