/*
 * Checks the drawing calls by their effect on the 320 by 200 framebuffer: a test draws, then reads
 * back single pixels, a list of the pixels of one colour, or a whole rectangle. Counting a colour
 * over all 64000 pixels catches stray writes that a look at the expected area would miss. The
 * lists compare in order, by rows from the top and left to right within a row, so expected pixels
 * are written that way and not in drawing order. Tests that count colour 0 without clearing first
 * rely on starting from a screen of zeros.
 */
#include "platform/machine/graphics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/machine/colour_registers.h"
#include "platform/system/errors.h"
#include "platform/values/vga_palette.h"
#include "tests/support/machine_test.h"

namespace {

using Pixels = std::vector<Pixel>;

// An image whose every pixel differs from its neighbours and none is 0.
template <std::size_t N>
ImageRecord<N> patternImage(int width, int height) {
    ImageRecord<N> image;
    image.width = static_cast<std::int16_t>(width);
    image.height = static_cast<std::int16_t>(height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Rows are packed without gaps, so width * height must not exceed N. The 7 per row
            // makes pixels above each other differ, and the result stays within 1 to 250: column 3
            // of row 2 holds 1 + 17 = 18.
            image.pixels[j * width + i] = static_cast<std::uint8_t>(1 + (i + 7 * j) % 250);
        }
    }
    return image;
}

// Gives the value patternImage stores at column i of row j, so that a test can name the source
// pixel a screen position must show. The two formulas have to change together.
int patternAt(int i, int j) {
    return 1 + (i + 7 * j) % 250;
}

using SetPixelTest = GraphicsTest;

TEST_F(SetPixelTest, WritesTheByteAtRowTimes320PlusColumnWithTheLow8BitsOfTheColour) {
    SetPixel(7, 3, 0x1FF);
    // 0x1FF is 511, whose low 8 bits are 255. Reading byte 967 directly pins the memory layout,
    // which SetPixel and GetPixel merely agreeing with each other would not.
    EXPECT_EQ(machine.framebuffer[3 * 320 + 7], 255);
    EXPECT_EQ(GetPixel(7, 3), 255);
    EXPECT_EQ(PixelsOfColour(255), (Pixels{{7, 3}}));
}

TEST_F(SetPixelTest, PixelsOffTheScreenAreNeitherWrittenNorRead) {
    machine.framebuffer.fill(9);
    // With 320 bytes to a row, (320, 0) would fall on (0, 1) and (-1, 5) on (319, 4), so a missing
    // column check shows up as a stray 4. The background of 9 likewise tells a refused read, which
    // gives 0, from a read of some other screen byte.
    SetPixel(320, 0, 4);
    SetPixel(-1, 5, 4);
    SetPixel(0, 200, 4);
    SetPixel(0, -1, 4);
    EXPECT_TRUE(PixelsOfColour(4).empty());
    EXPECT_EQ(GetPixel(320, 0), 0);
    EXPECT_EQ(GetPixel(0, -1), 0);
}

// The corners of the filled area are inclusive. Cases that draw nothing set them to 0, and the
// test does not read them.
struct FillCase {
    int x, y, w, h;
    bool drawn;
    int left, top, right, bottom;  // the filled area when drawn
};

void PrintTo(const FillCase& c, std::ostream* out) {
    *out << "(" << c.x << ", " << c.y << ") " << c.w << " x " << c.h;
}

class FillRectClipping : public GraphicsTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRectClipping, FillsExactlyTheVisiblePart) {
    const FillCase c = GetParam();
    FillRect(c.x, c.y, c.w, c.h, 5);
    const Pixels filled = PixelsOfColour(5);
    if (!c.drawn) {
        EXPECT_TRUE(filled.empty());
        return;
    }
    const auto expectedCount =
        static_cast<std::size_t>((c.right - c.left + 1) * (c.bottom - c.top + 1));
    // Being inclusive, the corners need the + 1: a width of 10 from x = -5 leaves columns 0 to 4,
    // which with 3 rows makes 15 pixels. Once the count matches and the whole area has the colour,
    // no pixel outside it can have it.
    EXPECT_EQ(filled.size(), expectedCount);
    EXPECT_TRUE(AreaIs(c.left, c.top, c.right, c.bottom, 5));
}

// The undrawn cases touch the screen's edge from outside: 5 columns from x = -5 end at column -1,
// and 5 rows from y = -5 end at row -1. An off-by-one in the clipping would draw a line of them.
INSTANTIATE_TEST_SUITE_P(Cases, FillRectClipping,
                         ::testing::Values(FillCase{-5, 10, 10, 3, true, 0, 10, 4, 12},
                                           FillCase{0, 0, 320, 200, true, 0, 0, 319, 199},
                                           FillCase{320, 0, 5, 5, false, 0, 0, 0, 0},
                                           FillCase{-5, 0, 5, 5, false, 0, 0, 0, 0},
                                           FillCase{0, 200, 5, 5, false, 0, 0, 0, 0},
                                           FillCase{0, -5, 5, 5, false, 0, 0, 0, 0},
                                           FillCase{10, -3, 2, 5, true, 10, 0, 11, 1},
                                           FillCase{318, 197, 10, 10, true, 318, 197, 319, 199},
                                           FillCase{-20, -20, 400, 300, true, 0, 0, 319, 199},
                                           FillCase{319, 199, 1, 1, true, 319, 199, 319, 199},
                                           FillCase{40, 50, 3, 2, true, 40, 50, 42, 51}));

TEST_F(GraphicsTest, ClearScreenSetsEveryPixelTo0) {
    machine.framebuffer.fill(3);
    ClearScreen();
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u);
}

using PutImageTest = GraphicsTest;

TEST_F(PutImageTest, AnImageStickingOutAtTheRightShowsItsFirstColumns) {
    const auto image = patternImage<64 * 4>(64, 4);
    PutImage(300, 0, image);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(GetPixel(300 + i, j), patternAt(i, j));
    }
    // The neighbours just left of the image and just below it stay 0. No pattern pixel is 0, so
    // the zeros that are gone count the pixels drawn: columns 300 to 319 by 4 rows make 80.
    EXPECT_EQ(GetPixel(299, 0), 0);
    EXPECT_EQ(GetPixel(300, 4), 0);
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u - 80u);
}

TEST_F(PutImageTest, LeftAndTopClippingKeepEachPixelInItsPlace) {
    const auto image = patternImage<64>(8, 8);
    // Clipping has to skip source pixels, not shift the image: source column 3 of row 2 lands on
    // (0, 0). What remains is 5 columns by 6 rows, the 30 pixels counted below.
    PutImage(-3, -2, image);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(x, y), patternAt(x + 3, y + 2));
    }
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u - 30u);
}

TEST_F(PutImageTest, BottomClippingDrawsTheTopRows) {
    const auto image = patternImage<64>(8, 8);
    PutImage(100, 195, image);
    // Rows 195 to 199 fit, so 5 rows of 8 pixels are drawn, 40 in all.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(GetPixel(100, 195 + j), patternAt(0, j));
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u - 40u);
}

TEST_F(PutImageTest, WritesColour0Too) {
    // The screen is filled with 9 first because zeros drawn on a screen of zeros could not be
    // seen. The image's pixels are not assigned, so the test also relies on a new record holding
    // zeros.
    FillRect(0, 0, 320, 200, 9);
    ImageRecord<6> zeros;
    zeros.width = 3;
    zeros.height = 2;
    PutImage(10, 10, zeros);
    EXPECT_TRUE(AreaIs(10, 10, 12, 11, 0));
    EXPECT_EQ(PixelsOfColour(0).size(), 6u);
}

TEST_F(PutImageTest, ImagesWhollyOffTheScreenDrawNothing) {
    const auto image = patternImage<64>(8, 8);
    // Each position lies one step past an edge: 8 columns from x = -8 end at column -1. Both calls
    // can share one screen, since neither may leave a mark.
    for (auto [x, y] : {std::pair{320, 0}, {-8, 0}, {0, 200}, {0, -8}}) {
        PutImage(x, y, image);
        PutImageTransparent(x, y, image);
    }
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u);
}

struct TransparentCase {
    int x, y, width, height;
    bool drawn;
};

void PrintTo(const TransparentCase& c, std::ostream* out) {
    *out << c.width << " x " << c.height << " at (" << c.x << ", " << c.y << ")";
}

class PutImageTransparentBounds : public GraphicsTest,
                                  public ::testing::WithParamInterface<TransparentCase> {};

TEST_P(PutImageTransparentBounds, DrawsTheWholeImageOrNothing) {
    const TransparentCase c = GetParam();
    const auto image = patternImage<64 * 64>(c.width, c.height);
    PutImageTransparent(c.x, c.y, image);
    // The pattern has no 0, so transparency hides none of it, and the pixels that are no longer 0
    // are the ones drawn. A partly drawn image fails, because the count must be the full area or
    // nothing. At x = 255 a width of 64 ends at column 318 and is drawn; at 256 it ends at 319 and
    // is refused.
    const std::size_t drawn = 64000u - PixelsOfColour(0).size();
    EXPECT_EQ(drawn, c.drawn ? static_cast<std::size_t>(c.width * c.height) : 0u);
    if (c.drawn) {
        EXPECT_EQ(GetPixel(c.x, c.y), patternAt(0, 0));
        EXPECT_EQ(GetPixel(c.x + c.width - 1, c.y + c.height - 1),
                  patternAt(c.width - 1, c.height - 1));
    }
}

// The last column may be 318 at most and the last row 198 at most.
INSTANTIATE_TEST_SUITE_P(Cases, PutImageTransparentBounds,
                         ::testing::Values(TransparentCase{255, 0, 64, 8, true},
                                           TransparentCase{256, 0, 64, 8, false},
                                           TransparentCase{0, 191, 8, 8, true},
                                           TransparentCase{0, 192, 8, 8, false},
                                           TransparentCase{255, 135, 64, 64, true},
                                           TransparentCase{256, 136, 64, 64, false}));

TEST_F(GraphicsTest, PutImageTransparentIsClippedAtTheLeftAndTheTop) {
    const auto image = patternImage<64>(8, 8);
    // Unlike at the right and the bottom, an image sticking out here is cut and not refused: 5
    // columns by 6 rows remain.
    PutImageTransparent(-3, -2, image);
    EXPECT_EQ(GetPixel(0, 0), patternAt(3, 2));
    EXPECT_EQ(GetPixel(4, 5), patternAt(7, 7));
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u - 30u);
}

TEST_F(GraphicsTest, PutImageTransparentLeavesTheScreenUnderColour0Pixels) {
    FillRect(0, 0, 320, 200, 9);
    ImageRecord<9> image;
    image.width = 3;
    image.height = 3;
    // A checkerboard: the four 4s are drawn and the five 0s must let the 9 beneath show through.
    image.pixels = {0, 4, 0, 4, 0, 4, 0, 4, 0};
    PutImageTransparent(20, 30, image);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{21, 30}, {20, 31}, {22, 31}, {21, 32}}));
    EXPECT_EQ(PixelsOfColour(9).size(), 64000u - 4u);

    ImageRecord<9> allZero;
    allZero.width = 3;
    allZero.height = 3;
    PutImageTransparent(50, 50, allZero);
    EXPECT_EQ(PixelsOfColour(9).size(), 64000u - 4u);
}

using GetImageTest = GraphicsTest;

TEST_F(GetImageTest, GivesBackWhatPutImagePutThereByteForByte) {
    const auto original = patternImage<64 * 64>(64, 64);
    PutImage(37, 50, original);
    ImageRecord<64 * 64> copy;
    // The corners are inclusive, so 37 to 37 + 63 is 64 columns. The buffer is exactly full at
    // this size.
    GetImage(37, 50, 37 + 63, 50 + 63, copy);
    EXPECT_EQ(copy.width, 64);
    EXPECT_EQ(copy.height, 64);
    EXPECT_EQ(copy.pixels, original.pixels);
}

TEST_F(GetImageTest, TakesTheCornersInEitherOrder) {
    for (int y = 0; y < 10; ++y) {
        // Each pixel's value spells its own place, the row in the tens and the column in the
        // units, so a wrong row or column shows in the failure message.
        for (int x = 0; x < 10; ++x) SetPixel(x, y, 10 * y + x);
    }
    const std::vector<std::uint8_t> expected = {
        32, 33, 34, 35,  // row 3, columns 2 to 5
        42, 43, 44, 45,  // row 4
        52, 53, 54, 55,  // row 5
    };
    // The same rectangle, columns 2 to 5 and rows 3 to 5, named by each of its corners in turn
    // together with the opposite one.
    const int corners[4][4] = {{5, 5, 2, 3}, {2, 3, 5, 5}, {2, 5, 5, 3}, {5, 3, 2, 5}};
    for (const auto& c : corners) {
        ImageRecord<16> image;
        GetImage(c[0], c[1], c[2], c[3], image);
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 3);
        // The buffer has room for 16 pixels but the rectangle has 12, so only the first 12 are
        // compared.
        EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 12),
                  expected);
    }
}

TEST_F(GetImageTest, ARectangleLargerThanTheBufferIsRefused) {
    ImageRecord<16> image;
    // Corners 0 and 4 are both included, which makes 5 * 5 = 25 pixels for a buffer of 16.
    EXPECT_THROW(GetImage(0, 0, 4, 4, image), PlatformError);
}

// The pixels a line sets, as the stepping of the 4× error term gives them.
struct LineCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int x1, y1, x2, y2;
    Pixels pixels;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawLinePixels : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DrawLinePixels, SetsExactlyTheseAndIncludesBothEnds) {
    const LineCase& c = GetParam();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(PixelsOfColour(3), c.pixels);
}

// The row changes at x = 1, 5 and 8. Rounding the exact line to the nearest row would differ: at x
// = 1 that line is only at 0.3, yet the pixel is already in row 1.
const Pixels shallow = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2},
                        {6, 2}, {7, 2}, {8, 3}, {9, 3}, {10, 3}};
// The shallow line with x and y exchanged.
const Pixels steep = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                      {2, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}};
// The steep line mirrored top to bottom, each y becoming 10 - y. It is drawn from (0, 10) upwards
// but listed from the top row down.
const Pixels steepUp = {{3, 0}, {3, 1}, {3, 2}, {2, 3}, {2, 4}, {2, 5},
                        {1, 6}, {1, 7}, {1, 8}, {1, 9}, {0, 10}};

// The backwards cases expect the same pixels as the forward ones, which holds only if the ends are
// put in one order before stepping, as the error term does not treat both ends alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLinePixels,
    ::testing::Values(LineCase{"shallow", 0, 0, 10, 3, shallow},
                      LineCase{"shallowBackwards", 10, 3, 0, 0, shallow},
                      LineCase{"steep", 0, 0, 3, 10, steep},
                      LineCase{"steepBackwards", 3, 10, 0, 0, steep},
                      LineCase{"steepUpwards", 0, 10, 3, 0, steepUp},
                      LineCase{"point", 4, 4, 4, 4, {{4, 4}}},
                      LineCase{"vertical", 2, 5, 2, 2, {{2, 2}, {2, 3}, {2, 4}, {2, 5}}},
                      LineCase{"diagonal", 3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{"horizontal", 0, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

using DrawLineTest = GraphicsTest;

TEST_F(DrawLineTest, TheMaskAppliesInDrawingOrderFromTheLeftEnd) {
    // 0x8000 sets only the first pixel drawn: the left end, whichever end comes first.
    DrawLine(10, 0, 0, 0, 3, LineKind::line, 0x8000);
    EXPECT_EQ(PixelsOfColour(3), (Pixels{{0, 0}}));
}

TEST_F(DrawLineTest, AVerticalLineIsDrawnFromTheFirstPointToTheSecond) {
    // Neither end is further left here, so the points keep the order given and the mask's first
    // bit goes to (5, 9), the lower end.
    DrawLine(5, 9, 5, 2, 3, LineKind::line, 0x8000);
    EXPECT_EQ(PixelsOfColour(3), (Pixels{{5, 9}}));
}

TEST_F(DrawLineTest, TheMaskRepeatsEvery16Pixels) {
    // Each 7 is binary 0111, so the first of every four pixels is skipped. Twenty pixels run past
    // the 16 bits, and x = 16 must be skipped again as the mask starts over.
    DrawLine(0, 0, 19, 0, 3, LineKind::line, 0x7777);
    Pixels expected;
    for (int x = 0; x < 20; ++x) {
        if (x % 4 != 0) expected.push_back({x, 0});
    }
    EXPECT_EQ(PixelsOfColour(3), expected);
}

TEST_F(DrawLineTest, OffScreenPartsAreCutAwayBeforeTheMaskStarts) {
    DrawLine(-10, 5, 330, 5, 3);
    EXPECT_EQ(PixelsOfColour(3).size(), 320u);
    EXPECT_TRUE(AreaIs(0, 5, 319, 5, 3));

    // Bit 15 must go to (0, 7), the first visible pixel. If the mask were already running at
    // column -4, that bit would be spent off the screen and nothing would be drawn.
    DrawLine(-4, 7, 3, 7, 4, LineKind::line, 0x8000);
    EXPECT_EQ(PixelsOfColour(4), (Pixels{{0, 7}}));
}

TEST_F(DrawLineTest, ALineWhollyOffTheScreenDrawsNothing) {
    // This line spans all the columns but stays above row 0; the next lies wholly to the right of
    // column 319.
    DrawLine(-50, -3, 400, -1, 3);
    DrawLine(400, 10, 500, 90, 3);
    EXPECT_TRUE(PixelsOfColour(3).empty());
}

TEST_F(DrawLineTest, ASinglePixelBoxIsPlottedFourTimes) {
    // Each of the four sides plots (5, 5) with the next mask bit: bits 15, 14, 13 and 12.
    struct MaskCase {
        std::uint16_t mask;
        bool set;
    };
    // One set bit among the four is enough, as a clear bit leaves the pixel alone and does not
    // erase it. 0x0800 has only bit 11, the fifth, which no side reaches.
    for (const MaskCase c : {MaskCase{0xAAAA, true}, MaskCase{0x8000, true}, MaskCase{0x1000, true},
                             MaskCase{0x0800, false}}) {
        ClearScreen();
        DrawLine(5, 5, 5, 5, 3, LineKind::boxOutline, c.mask);
        EXPECT_EQ(GetPixel(5, 5), c.set ? 3 : 0) << "mask " << std::hex << c.mask;
        EXPECT_EQ(PixelsOfColour(3).size(), c.set ? 1u : 0u);
    }
}

struct BoxSideCase {
    const char* side;
    std::uint16_t mask;
    Pixels pixels;
};

void PrintTo(const BoxSideCase& c, std::ostream* out) {
    *out << c.side;
}

class BoxOutlineSides : public GraphicsTest, public ::testing::WithParamInterface<BoxSideCase> {};

// The box from (0, 0) with offsets (3, 2) has sides of 4, 4, 3 and 3 pixels: the bottom uses
// mask bits 15 to 12, the top 11 to 8, the right side 7 to 5 and the left side 4 to 2.
TEST_P(BoxOutlineSides, EachSideTakesTheNextBitsOfTheMask) {
    const BoxSideCase& c = GetParam();
    DrawLine(0, 0, 0 + 3, 0 + 2, 3, LineKind::boxOutline, c.mask);
    EXPECT_EQ(PixelsOfColour(3), c.pixels);
}

// Sides share their corners, so a corner is set if either side's bit is. In the alternating case
// the top's bit for (3, 0) is clear, but the right side sets it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxOutlineSides,
    ::testing::Values(BoxSideCase{"bottom", 0xF000, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
                      BoxSideCase{"top", 0x0F00, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
                      BoxSideCase{"right", 0x00E0, {{3, 0}, {3, 1}, {3, 2}}},
                      BoxSideCase{"left", 0x001C, {{0, 0}, {0, 1}, {0, 2}}},
                      BoxSideCase{"bottomAlternating", 0xA000, {{0, 2}, {2, 2}}},
                      // 0xAAAA: bottom 1010, top 1010, right 101, left 010.
                      BoxSideCase{"alternating",
                                  0xAAAA,
                                  {{0, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {2, 2}, {3, 2}}}),
    [](const auto& test) { return std::string(test.param.side); });

TEST_F(DrawLineTest, BoxSidesFollowTheCornersAsGiven) {
    // With the corners given right to left, the third side (bits 7 to 5) is the one at the
    // second corner's column, which is now the left edge.
    DrawLine(3, 0, 0, 2, 3, LineKind::boxOutline, 0x00E0);
    EXPECT_EQ(PixelsOfColour(3), (Pixels{{0, 0}, {0, 1}, {0, 2}}));
}

TEST_F(DrawLineTest, AFilledBoxFillsBetweenTheCornersWhateverTheMask) {
    // The corners are given right to left, and 0x0001 would leave out nearly every pixel if the
    // mask counted. All 3 * 3 pixels are expected.
    DrawLine(10, 10, 8, 12, 3, LineKind::filledBox, 0x0001);
    EXPECT_EQ(PixelsOfColour(3).size(), 9u);
    EXPECT_TRUE(AreaIs(8, 10, 10, 12, 3));
}

TEST_F(DrawLineTest, AFilledBoxIsCutToTheScreen) {
    DrawLine(-5, 195, 2, 210, 3, LineKind::filledBox);
    // Columns 0 to 2 and rows 195 to 199 are left, 3 * 5 = 15 pixels.
    EXPECT_EQ(PixelsOfColour(3).size(), 15u);
    EXPECT_TRUE(AreaIs(0, 195, 2, 199, 3));
}

using DisplayModeTest = MachineTest;

TEST_F(DisplayModeTest, GraphicsClearsTheScreenLoadsTheDefaultColoursAndHomesTheCursor) {
    SetDisplayMode(DisplayMode::graphics);
    // The screen, a colour register and the cursor are all spoiled first, so that each reset is
    // seen to happen. Going to text and back makes the last call a real change of mode.
    FillRect(0, 0, 320, 200, 12);
    SetColorRegister(1, 63, 63, 0);
    machine.cursor = {5, 7, false};
    SetDisplayMode(DisplayMode::text);
    SetDisplayMode(DisplayMode::graphics);
    EXPECT_EQ(machine.mode, DisplayMode::graphics);
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u);
    EXPECT_EQ(machine.colourRegisters, DefaultVgaPalette());
    EXPECT_EQ(GetColorRegister(1), (Rgb6{0, 0, 42}));
    EXPECT_EQ(machine.cursor.row, 1);
    EXPECT_EQ(machine.cursor.column, 1);
}

TEST_F(DisplayModeTest, TextClearsTheTextScreenAndHomesTheCursor) {
    machine.textScreen.fill('x');
    machine.cursor = {5, 7, false};
    SetDisplayMode(DisplayMode::text);
    EXPECT_EQ(machine.mode, DisplayMode::text);
    EXPECT_EQ(machine.textScreen, blankTextScreen());
    // The cursor's home is (1, 1), as its rows and columns count from 1, unlike pixel coordinates.
    EXPECT_EQ(machine.cursor.row, 1);
    EXPECT_EQ(machine.cursor.column, 1);
}

}  // namespace
