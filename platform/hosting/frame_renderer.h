#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine/machine.h"

// Turns the machine's screen into the pixels of a window: the graphics screen through the colour
// registers, or the text screen in 8 × 16 cells (each row of the 8 × 8 console glyphs doubled, so
// that 80 × 25 cells have the shape of the 320 × 200 screen), scaled by a whole number, centred
// with black borders, and the pointer and the text cursor drawn over it. Only what changed since
// the last update is converted and scaled again, and the caller learns which rectangles changed.
// Knows nothing of SDL: it writes 32-bit pixels into memory that the host hands it.

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// Where an image of baseWidth × baseHeight pixels lies in a window: the largest whole-number
// scale that fits (at least 1), centred.
struct ScreenPlacement {
    int scale = 1;
    int left = 0;
    int top = 0;
    int baseWidth = screenWidth;
    int baseHeight = screenHeight;
};

ScreenPlacement PlaceScreen(int windowWidth, int windowHeight, int baseWidth, int baseHeight);

// The screen pixel under a window position, clamped to the screen, so that a position in the
// border or outside the window gives the nearest edge pixel.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint ScreenPixelAt(const ScreenPlacement& placement, int windowX, int windowY);

// A window position just past the edge of a window of that size nearest to (windowX, windowY),
// for a pointer that left the window where the window system does not say where it went.
struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};
WindowPoint PastNearestEdge(int windowX, int windowY, int width, int height);

// 32-bit window pixels: where each 8-bit component goes, and bits that are always set (alpha).
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaqueBits = 0;
};

struct WindowCanvas {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // pixels from one row to the next
    int width = 0;
    int height = 0;
    PixelLayout layout;
};

// The pointer's arrow, in screen pixels with its hot spot (the tip) at the top left.
inline constexpr int pointerWidth = 8;
inline constexpr int pointerHeight = 13;

class FrameRenderer {
  public:
    // A new or resized window: the next update draws everything.
    void attach(const WindowCanvas& canvas);

    // Brings the canvas up to date with the machine. cursorLit tells whether the blinking text
    // cursor is in its lit phase; screenTouched whether anything but the pointer may have changed
    // (when not, the screen is not compared). Gives the window rectangles that changed (none when
    // nothing visible did).
    const std::vector<WindowRect>& update(const Machine& state, bool cursorLit,
                                          bool screenTouched = true);

    // Where the 320 × 200 screen lies in the window; pointer positions map through it in both
    // modes.
    ScreenPlacement graphicsPlacement() const { return graphics_; }

  private:
    void startMode(const Machine& state);
    void collectGraphicsChanges(const Machine& state);
    void collectTextChanges(const Machine& state);
    void drawGlyphCell(int row, int column, std::uint8_t code);
    void updateColourTable(const Machine& state);
    std::optional<WindowRect> pointerRect(const Machine& state) const;
    std::optional<WindowRect> cursorRect(const Machine& state, bool cursorLit) const;
    void addBaseRect(int x, int y, int width, int height);
    void redraw(WindowRect& rect, const Machine& state);
    void fillCanvas(const WindowRect& rect, std::uint32_t pixel);
    void drawPointer(const WindowRect& clip, const Machine& state);
    std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

    WindowCanvas canvas_;
    bool redrawAll_ = true;
    DisplayMode mode_ = DisplayMode::text;
    ScreenPlacement graphics_;
    ScreenPlacement placement_;        // of the mode on show
    std::vector<std::uint32_t> base_;  // the mode's image before scaling and overlays
    std::array<std::uint32_t, 256> colours_{};
    std::array<Rgb6, 256> shownRegisters_{};
    std::array<std::uint8_t, screenWidth * screenHeight> shownFramebuffer_{};
    std::array<std::uint8_t, textColumns * textRows> shownText_{};
    std::optional<WindowRect> shownPointer_;
    std::optional<WindowRect> shownCursor_;
    std::vector<WindowRect> changed_;
};
