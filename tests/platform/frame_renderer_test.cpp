/*
 * Checks how the machine's screen is scaled, centred and drawn into a window's pixels, and how
 * window positions are mapped back to the screen. The fixture attaches a FrameRenderer to a plain
 * vector of pixels, and each test changes the machine and calls update. The returned rectangles
 * tell which parts of the window changed since the update before, so most tests make a first call
 * just to have something to compare with. The pixels themselves are then read from the vector.
 */
#include "platform/hosting/frame_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/machine/colour_registers.h"
#include "platform/machine/console_font.h"
#include "platform/pictures/screen_image.h"
#include "platform/values/rgb6.h"
#include "platform/values/vga_palette.h"

namespace {

// The scale is the largest whole number at which both sides fit, and the space left over is
// halved. A window of 1000 × 700 takes 320 × 200 three times, as 960 × 600, leaving 20 at the left
// and 50 at the top. At a width of 639 only scale 1 fits, and half of the odd 319 is rounded down
// to 159.
TEST(PlaceScreenTest, LargestWholeScaleCentred) {
    const struct {
        int windowWidth, windowHeight, baseWidth, baseHeight, scale, left, top;
    } cases[] = {
        {960, 600, 320, 200, 3, 0, 0},     {1000, 700, 320, 200, 3, 20, 50},
        {640, 400, 320, 200, 2, 0, 0},     {639, 400, 320, 200, 1, 159, 100},
        {1280, 1024, 320, 200, 4, 0, 112}, {960, 600, 640, 400, 1, 160, 100},
        {1280, 800, 640, 400, 2, 0, 0},
    };
    for (const auto& c : cases) {
        const ScreenPlacement placement =
            PlaceScreen(c.windowWidth, c.windowHeight, c.baseWidth, c.baseHeight);
        EXPECT_EQ(placement.scale, c.scale) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(placement.left, c.left) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(placement.top, c.top) << c.windowWidth << " x " << c.windowHeight;
    }
}

TEST(ScreenPixelAtTest, MapsWindowPositionsAndClampsToTheEdges) {
    const ScreenPlacement placement = PlaceScreen(1000, 700, 320, 200);  // scale 3 at (20, 50)
    // Each screen pixel covers three window pixels, so 20 to 22 is column 0 and 23 is column 1.
    // Height 300 gives (300 - 50) / 3 = 83, rounded down. Positions in the border or outside the
    // window go to the nearest edge pixel.
    const struct {
        int windowX, windowY, x, y;
    } cases[] = {
        {20, 50, 0, 0},       {22, 52, 0, 0},        {23, 53, 1, 1},
        {979, 649, 319, 199}, {0, 0, 0, 0},          {-100, 300, 0, 83},
        {999, 699, 319, 199}, {5000, -5000, 319, 0}, {500, 350, 160, 100},
    };
    for (const auto& c : cases) {
        const ScreenPoint point = ScreenPixelAt(placement, c.windowX, c.windowY);
        EXPECT_EQ(point.x, c.x) << c.windowX << ", " << c.windowY;
        EXPECT_EQ(point.y, c.y) << c.windowX << ", " << c.windowY;
    }
}

// A window of memory with the renderer attached, and a machine of its own.
class FrameRendererTest : public ::testing::Test {
  protected:
    void SetUp() override { open(1000, 700); }

    // Serves both as set-up and as a resize: it gives the renderer a new window and fills the
    // screen with colour 1.
    void open(int width, int height) {
        // The odd filling makes a pixel that was never drawn differ from the border's black. The
        // vector may move its storage here, so the renderer has to be attached again afterwards.
        pixels.assign(static_cast<std::size_t>(width) * height, 0x12345678);
        renderer.attach({pixels.data(), width, width, height, {}});
        windowWidth = width;
        state->mode = DisplayMode::graphics;
        state->colourRegisters = DefaultVgaPalette();
        state->framebuffer.fill(1);
    }

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * windowWidth + x];
    }

    // Builds the expected window pixel with red in bits 16 to 23, green in bits 8 to 15 and blue
    // in the lowest eight.
    static std::uint32_t shown(const Rgb6& colour) {
        return static_cast<std::uint32_t>(ScaleComponent(colour.red)) << 16 |
               static_cast<std::uint32_t>(ScaleComponent(colour.green)) << 8 |
               ScaleComponent(colour.blue);
    }
    static std::uint32_t shown(int index) { return shown(DefaultVgaPalette()[index]); }

    // Every window pixel of screen pixel (x, y) at scale 3 from (20, 50).
    bool blockIs(int x, int y, std::uint32_t pixel) const {
        for (int dy = 0; dy < 3; ++dy) {
            for (int dx = 0; dx < 3; ++dx) {
                if (at(20 + 3 * x + dx, 50 + 3 * y + dy) != pixel) return false;
            }
        }
        return true;
    }

    std::unique_ptr<Machine> state = std::make_unique<Machine>();
    // Declared before the renderer, which holds a pointer into it, and so destroyed after it.
    std::vector<std::uint32_t> pixels;
    int windowWidth = 0;
    FrameRenderer renderer;
};

TEST_F(FrameRendererTest, FirstUpdateDrawsTheWholeWindowScaledAndLetterboxed) {
    state->framebuffer[0] = 15;
    state->framebuffer[319 + 199 * 320] = 4;
    const auto& changed = renderer.update(*state, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (WindowRect{0, 0, 1000, 700}));
    EXPECT_TRUE(blockIs(0, 0, shown(15)));
    EXPECT_TRUE(blockIs(1, 0, shown(1)));
    EXPECT_TRUE(blockIs(319, 199, shown(4)));
    // The screen covers x 20 to 979 and y 50 to 649. The first four points lie just outside its
    // four sides, the last in the window's corner.
    for (const auto& [x, y] : {std::pair{19, 50}, {980, 50}, {500, 49}, {500, 650}, {0, 0}}) {
        EXPECT_EQ(at(x, y), 0u) << "border at " << x << ", " << y;
    }
}

TEST_F(FrameRendererTest, NothingChangedSendsNothing) {
    renderer.update(*state, true);
    EXPECT_TRUE(renderer.update(*state, true).empty());
}

TEST_F(FrameRendererTest, OneChangedPixelSendsOneSmallRectangle) {
    renderer.update(*state, true);
    state->framebuffer[100 + 60 * 320] = 10;
    const auto& changed = renderer.update(*state, true);
    ASSERT_EQ(changed.size(), 1u);
    // Screen pixel (100, 60) begins 3 × 100 and 3 × 60 window pixels from the screen's corner and
    // is 3 × 3 in size.
    EXPECT_EQ(changed[0], (WindowRect{20 + 300, 50 + 180, 3, 3}));
    EXPECT_TRUE(blockIs(100, 60, shown(10)));
}

TEST_F(FrameRendererTest, ColourRegisterChangeRedrawsThePixelsThatUseIt) {
    state->framebuffer.fill(2);
    state->framebuffer[5 + 5 * 320] = 1;
    state->framebuffer[300 + 190 * 320] = 1;
    renderer.update(*state, true);
    // The framebuffer stays as it was, so a comparison of colour indexes alone would miss this
    // change.
    state->colourRegisters[1] = {63, 63, 0};
    renderer.update(*state, true);
    EXPECT_TRUE(blockIs(5, 5, shown(Rgb6{63, 63, 0})));
    EXPECT_TRUE(blockIs(300, 190, shown(Rgb6{63, 63, 0})));
    EXPECT_TRUE(blockIs(6, 5, shown(2)));
}

TEST_F(FrameRendererTest, MovingPointerChangesTwoSmallRectanglesAndLeavesTheScreenBehind) {
    state->mouse = {true, 10, 20, 0, 0};
    renderer.update(*state, true);
    EXPECT_TRUE(blockIs(10, 20, 0));         // the tip: black outline
    EXPECT_TRUE(blockIs(11, 22, 0xFFFFFF));  // inside: white
    // The first column to the right of the pointer's box still shows the screen.
    EXPECT_TRUE(blockIs(10 + pointerWidth, 20, shown(1)));

    state->mouse.x = 200;
    state->mouse.y = 100;
    const auto& changed = renderer.update(*state, true);
    // The first rectangle is the place the pointer left, the second the place it moved to.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], (WindowRect{20 + 30, 50 + 60, 3 * pointerWidth, 3 * pointerHeight}));
    EXPECT_EQ(changed[1], (WindowRect{20 + 600, 50 + 300, 3 * pointerWidth, 3 * pointerHeight}));
    EXPECT_TRUE(blockIs(10, 20, shown(1)));
    EXPECT_TRUE(blockIs(11, 22, shown(1)));
    EXPECT_TRUE(blockIs(200, 100, 0));
    // The pointer is drawn only into the window: all 64000 screen pixels still hold colour 1.
    EXPECT_EQ(std::count(state->framebuffer.begin(), state->framebuffer.end(), 1), 320 * 200);
}

TEST_F(FrameRendererTest, PointerIsCutAtTheScreenEdgeAndHiddenByTheCounter) {
    // From (318, 199) only two columns and one row of the pointer lie on the screen.
    state->mouse = {true, 318, 199, 0, 0};
    const auto& first = renderer.update(*state, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(blockIs(318, 199, 0));
    EXPECT_EQ(at(980, 649), 0u);  // the border beyond the screen stays black

    // A negative counter hides the pointer. The rectangle to restore is cut at the edge too: 2 × 3
    // by 1 × 3 window pixels.
    state->mouse.hideCounter = -1;
    const auto& changed = renderer.update(*state, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (WindowRect{20 + 3 * 318, 50 + 3 * 199, 6, 3}));
    EXPECT_TRUE(blockIs(318, 199, shown(1)));
}

TEST_F(FrameRendererTest, ResizedWindowIsDrawnAfreshAtItsOwnScale) {
    renderer.update(*state, true);
    // Attaching the new window discards what was known of the old one, so the whole window is
    // reported although the machine shows the same picture.
    open(640, 400);
    const auto& changed = renderer.update(*state, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (WindowRect{0, 0, 640, 400}));
    EXPECT_EQ(renderer.graphicsPlacement().scale, 2);
    EXPECT_EQ(at(0, 0), shown(1));
    EXPECT_EQ(at(639, 399), shown(1));
}

TEST_F(FrameRendererTest, TextScreenShowsGlyphCellsAndABlinkingUnderlineCursor) {
    open(1280, 800);  // the 640 × 400 text screen at scale 2
    state->mode = DisplayMode::text;
    state->textScreen.fill(' ');
    state->textScreen[0] = 'A';
    state->cursor = {3, 5, true};
    renderer.update(*state, true);
    const std::uint32_t ink = 0xAAAAAA;
    const std::uint8_t* glyph = ConsoleGlyphs() + 'A' * 8;
    for (int r = 0; r < 16; ++r) {
        for (int k = 0; k < 8; ++k) {
            // A glyph has eight rows of one byte and each is shown twice to fill the 16 rows of a
            // cell, hence r / 2. Bit 7 is the leftmost column. One window pixel of each 2 × 2
            // block is looked at.
            const std::uint32_t expected = (glyph[r / 2] & (0x80 >> k)) ? ink : 0u;
            ASSERT_EQ(at(2 * k + 1, 2 * r + 1), expected) << "glyph row " << r << " bit " << k;
        }
    }
    // Row 3, column 5: the cell's last two of 16 rows, 8 × 2 pixels at scale 2.
    const int cursorX = 4 * 8 * 2, cursorY = (2 * 16 + 14) * 2;
    EXPECT_EQ(at(cursorX, cursorY), ink);
    EXPECT_EQ(at(cursorX + 15, cursorY + 3), ink);
    // The row just above the underline keeps the background, so the cursor is no taller than two
    // text pixels.
    EXPECT_EQ(at(cursorX, cursorY - 1), 0u);

    // The false stands for the dark half of the blink; only the underline's 16 × 4 window pixels
    // change.
    const auto& dark = renderer.update(*state, false);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0], (WindowRect{cursorX, cursorY, 16, 4}));
    EXPECT_EQ(at(cursorX, cursorY), 0u);

    // Index 82 is row 2, column 3. Its cell of 8 × 16 pixels starts at (16, 16), which at scale 2
    // gives 16 × 32 window pixels from (32, 32).
    state->textScreen[80 + 2] = 'x';
    const auto& typed = renderer.update(*state, false);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0], (WindowRect{2 * 8 * 2, 16 * 2, 16, 32}));
}

TEST_F(FrameRendererTest, PointerOnlyUpdateLeavesScreenChangesForTheNextComparison) {
    renderer.update(*state, true);
    state->framebuffer[0] = 9;
    // With false as the last argument the changed screen pixel is not drawn, but it must not be
    // counted as seen either, or the full update below would miss it.
    EXPECT_TRUE(renderer.update(*state, true, false).empty());
    const auto& changed = renderer.update(*state, true, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(blockIs(0, 0, shown(9)));
}

TEST(PastNearestEdgeTest, APointerThatLeftGoesPastTheEdgeNearestToWhereItWasLastSeen) {
    // Only one coordinate changes, to one pixel outside the window. In the corners two edges are
    // equally near, and the left or right one wins. At (480, 299) the top is 299 away and the
    // bottom 300, so the top is chosen; one row lower it is the bottom.
    const struct {
        int x, y;
        WindowPoint past;
    } cases[] = {
        {5, 300, {-1, 300}},    {955, 300, {960, 300}}, {480, 3, {480, -1}},
        {480, 597, {480, 600}}, {0, 0, {-1, 0}},        {959, 599, {960, 599}},
        {480, 299, {480, -1}},  {481, 300, {481, 600}},  // near the middle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PastNearestEdge(c.x, c.y, 960, 600), c.past) << c.x << ", " << c.y;
    }
}

}  // namespace
