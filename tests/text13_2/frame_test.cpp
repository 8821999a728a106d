/*
 * Checks the bevelled frame and the text button pixel by pixel on a graphics screen filled with a
 * single background colour. The fixture supplies that background and a font of solid blocks, so
 * text shows up as plain rectangles and its pixels can be counted. Parameterised tests cover sizes
 * and styles, and single tests cover text position, line spacing and the mouse pointer's state.
 */
#include "text13_2/frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/support/block_font.h"
#include "tests/support/machine_test.h"

namespace {

constexpr int face = 7, light = 15, dark = 18, corner = 8;

class FrameTest : public GraphicsTest {
  protected:
    void SetUp() override {
        // The base must run first: it resets the machine and selects the graphics mode that the
        // fill and the font then build on.
        GraphicsTest::SetUp();
        FillRect(0, 0, 320, 200, 9);  // the background shows where the frame ends
        SetFont(6, 6, BlockFont6x6());
    }

    // Whether the frame from (x, y) with w and h in the given style has every edge, corner and
    // face pixel of the bevel, and nothing around it.
    static void expectFrame(int x, int y, int w, int h, int style) {
        // Style 0 is raised, light at the top and left; any other style swaps the two colours and
        // looks pressed.
        const int top = style == 0 ? light : dark, bottom = style == 0 ? dark : light;
        EXPECT_TRUE(AreaIs(x, y, x + w - 1, y, top)) << "top row";
        EXPECT_TRUE(AreaIs(x, y, x, y + h - 1, top)) << "left column";
        EXPECT_TRUE(AreaIs(x + 1, y + h, x + w, y + h, bottom)) << "bottom row";
        // The side stops short of both ends: the pixel above it is a corner in a colour of its
        // own, and the one below belongs to the bottom row.
        EXPECT_TRUE(AreaIs(x + w, y + 1, x + w, y + h - 1, bottom)) << "right column";
        EXPECT_EQ(GetPixel(x + w, y), corner);
        EXPECT_EQ(GetPixel(x, y + h), corner);
        EXPECT_EQ(GetPixel(x + w, y + h), bottom);
        // A frame covers w + 1 by h + 1 pixels. For 42 by 9 that is 43 * 10 = 430, which leaves
        // 63570 of the 64000 in the background colour; a stray pixel outside would lower the
        // count.
        EXPECT_EQ(PixelsOfColour(9).size(), 64000u - static_cast<std::size_t>((w + 1) * (h + 1)));
    }
};

struct FrameCase {
    int x, y, w, h, style;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << "(" << c.x << ", " << c.y << ") " << c.w << " x " << c.h << " style " << c.style;
}

class DrawFrameEdges : public FrameTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DrawFrameEdges, CoverOneColumnAndOneRowMoreThanTheSize) {
    const FrameCase c = GetParam();
    DrawFrame(c.x, c.y, c.w, c.h, c.style);
    expectFrame(c.x, c.y, c.w, c.h, c.style);
    EXPECT_TRUE(AreaIs(c.x + 1, c.y + 1, c.x + c.w - 1, c.y + c.h - 1, face));
}

// Style 2 checks that a value other than 0 and 1 is drawn as pressed. The frame of 319 by 199
// covers all 320 by 200 pixels, so no background is left.
INSTANTIATE_TEST_SUITE_P(Cases, DrawFrameEdges,
                         ::testing::Values(FrameCase{20, 30, 42, 9, 0}, FrameCase{20, 30, 42, 9, 1},
                                           FrameCase{100, 100, 5, 4, 2},
                                           FrameCase{0, 190, 40, 9, 1},
                                           FrameCase{0, 0, 319, 199, 0}));

TEST_F(FrameTest, APressedFrameAtTheBottomLeftOfTheScreen) {
    DrawFrame(0, 190, 40, 9, 1);
    EXPECT_TRUE(AreaIs(1, 199, 40, 199, light));
    EXPECT_EQ(GetPixel(0, 199), corner);
    EXPECT_EQ(GetPixel(40, 190), corner);
    EXPECT_TRUE(AreaIs(1, 191, 39, 198, face));
    EXPECT_TRUE(AreaIs(0, 190, 39, 190, dark));
    EXPECT_TRUE(AreaIs(0, 190, 0, 198, dark));
}

TEST_F(FrameTest, DrawFrameLeavesThePointerAsItWas) {
    // With a known start value, a hide without its matching show would remain visible in the
    // counter.
    machine.mouse.hideCounter = 0;
    DrawFrame(10, 10, 20, 20, 0);
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

struct ButtonCase {
    const char* name;
    std::string text;
    int width, height;  // of the frame, in pixels, with the 6 × 6 font
};

// Prints the name, as the text may hold a raw carriage return.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawButtonSize : public FrameTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DrawButtonSize, FitsTheWidestLineWithItsSeparator) {
    const ButtonCase& c = GetParam();
    DrawButton(50, 60, c.text, 0);
    // The corner pixels lie exactly at x + width and y + height, with background one pixel further
    // on; together they pin both dimensions.
    EXPECT_EQ(GetPixel(50 + c.width, 60), corner);
    EXPECT_EQ(GetPixel(50, 60 + c.height), corner);
    EXPECT_EQ(GetPixel(50 + c.width + 1, 60), 9);
    EXPECT_EQ(GetPixel(50, 60 + c.height + 1), 9);
}

// The rectangle a button of a screen's table names is the one DrawButton covers.
TEST_P(DrawButtonSize, ButtonCoverGivesTheCoveredPixels) {
    const ButtonCase& c = GetParam();
    EXPECT_EQ(ButtonCover(50, 60, c.text), (ScreenRect{50, 60, 50 + c.width, 60 + c.height}));
}

// The width is one character more than the longest line, times 6, where a separator counts as part
// of the line it ends: "ABC`D" gives (4 + 1) * 6 = 30, but "A`BC" gives (2 + 1) * 6 = 18. The
// height is 6 per line plus 3, and a trailing separator opens an empty second line, so "AB`" is 15
// high.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawButtonSize,
    ::testing::Values(ButtonCase{"ok", "  OK  ", 42, 9},
                      ButtonCase{"twoLinesWithAccent", "A`BC", 3 * 6, 2 * 6 + 3},
                      ButtonCase{"twoLinesWithReturn", "A\rBC", 3 * 6, 2 * 6 + 3},
                      ButtonCase{"trailingAccent", "AB`", 4 * 6, 2 * 6 + 3},
                      ButtonCase{"empty", "", 6, 9},
                      ButtonCase{"firstLineWidest", "ABC`D", 5 * 6, 2 * 6 + 3},
                      ButtonCase{"threeLines", "A`B`C", 3 * 6, 3 * 6 + 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FrameTest, ButtonTextStartsFourPixelsInAndTwoDown) {
    DrawButton(50, 60, "  OK  ", 0);
    // "O" and "K" are the third and fourth characters: columns 66 to 77 of rows 62 to 67.
    EXPECT_TRUE(AreaIs(66, 62, 77, 67, 0));
    // Two solid glyphs of 36 pixels each; the four blanks add none, so no text is drawn anywhere
    // else.
    EXPECT_EQ(PixelsOfColour(0).size(), 72u);
    EXPECT_TRUE(AreaIs(51, 61, 65, 67, face));
}

TEST_F(FrameTest, APressedButtonShowsItsTextOneRowLower) {
    DrawButton(50, 60, "OK", 1);
    // Text starts at x + 4 as before, but at y + 3 instead of y + 2, which gives rows 63 to 68.
    EXPECT_TRUE(AreaIs(54, 63, 65, 68, 0));
    EXPECT_EQ(PixelsOfColour(0).size(), 72u);
}

TEST_F(FrameTest, ButtonLinesFollowEachOtherFontHeightApart) {
    DrawButton(50, 60, "A`BC", 0);
    EXPECT_TRUE(AreaIs(54, 62, 59, 67, 0));  // "A"
    EXPECT_TRUE(AreaIs(54, 68, 65, 73, 0));  // "BC", six rows lower and back at x + 4
    // Three letters of 36 pixels; the separator itself draws no glyph.
    EXPECT_EQ(PixelsOfColour(0).size(), 36u * 3u);
}

}  // namespace
