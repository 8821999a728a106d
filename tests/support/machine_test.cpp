/*
 * Sets up the graphics fixture and reads back what drawing left in the machine's framebuffer or
 * text screen, so that tests can compare pixels and text directly.
 */
#include "tests/support/machine_test.h"

#include <ostream>

#include "platform/machine/graphics.h"

void GraphicsTest::SetUp() {
    // The reset comes first, so that the display mode is set on a freshly reset machine.
    MachineTest::SetUp();
    SetDisplayMode(DisplayMode::graphics);
}

void PrintTo(const Pixel& pixel, std::ostream* out) {
    *out << "(" << pixel.x << ", " << pixel.y << ")";
}

std::vector<Pixel> PixelsOfColour(int colour) {
    return PixelsOfColour(machine.framebuffer, colour);
}

std::vector<Pixel> PixelsOfColour(const ScreenPixels& screen, int colour) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (screen[y * screenWidth + x] == colour) pixels.push_back({x, y});
        }
    }
    return pixels;
}

// A rectangle with right < left or bottom < top has no pixels and gives true.
bool AreaIs(int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (machine.framebuffer[y * screenWidth + x] != colour) return false;
        }
    }
    return true;
}

std::string TextRow(int row) {
    const auto* cells = reinterpret_cast<const char*>(machine.textScreen.data());
    std::string text(cells + (row - 1) * textColumns, textColumns);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}
