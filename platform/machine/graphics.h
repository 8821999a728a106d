#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/screen_rect.h"
#include "platform/values/image_record.h"

// The primitives of the 320 × 200 graphics screen. Coordinates are screen pixels, x to the right
// and y downward from the top left; colours are palette indices of which the low 8 bits count.
// None of them hides the mouse pointer: callers that draw where it may be hide it first.

// Switches between the 80 × 25 text screen and the graphics screen. Either switch clears the new
// screen and puts the text cursor at row 1, column 1; the switch to graphics also loads the
// standard VGA colours into the colour registers.
void SetDisplayMode(DisplayMode mode);
DisplayMode CurrentDisplayMode();

// Plain byte access; the caller keeps 0 ≤ x ≤ 319 and 0 ≤ y ≤ 199. A pixel off the screen is
// not written, and reads as 0.
void SetPixel(int x, int y, int colour);
int GetPixel(int x, int y);

// Fills w columns and h rows from the corner (x, y), cut to the screen.
void FillRect(int x, int y, int w, int h, int colour);
inline void FillRect(const ScreenRect& rect, int colour) {
    FillRect(rect.left, rect.top, rect.width(), rect.height(), colour);
}

// Every pixel to colour 0.
void ClearScreen();

enum class LineKind { line, boxOutline, filledBox };

inline constexpr std::uint16_t solidLine = 0xFFFF;

// A line, a box outline or a filled box between two points, both included, cut to the screen.
// Lines are drawn from their left end with a 4× error term; a box outline is its bottom, top,
// right and left sides in that order. The style mask is applied pixel by pixel in drawing order,
// carried on across the sides of a box; a filled box ignores it.
void DrawLine(int x1, int y1, int x2, int y2, int colour, LineKind kind = LineKind::line,
              std::uint16_t mask = solidLine);

struct LinePoint {
    int x = 0;
    int y = 0;
    bool operator==(const LinePoint&) const = default;
};

// The points a line of DrawLine from (x1, y1) to (x2, y2) passes through, whether on the screen
// or not, in the order it sets them: the same rule for cells that are not on the screen.
std::vector<LinePoint> LinePoints(int x1, int y1, int x2, int y2);

// The image transfers work on the raw parts of an image record; the templates below take whole
// records. Images with width or height 0 or less draw nothing.

// Opaque, clipped on all four sides.
void PutImage(int x, int y, int width, int height, std::span<const std::uint8_t> pixels);

// Colour-0 pixels leave the screen as it is. Clipped at the left and the top; an image whose
// last column passes 318 or whose last row passes 198 is not drawn at all.
void PutImageTransparent(int x, int y, int width, int height, std::span<const std::uint8_t> pixels);

// Copies the rectangle between two corners given in either order into an image. Pixels off the
// screen read as 0. Raises a platform error when the rectangle does not fit the room.
void GetImage(int x1, int y1, int x2, int y2, std::int16_t& width, std::int16_t& height,
              std::span<std::uint8_t> room);

template <std::size_t N>
void PutImage(int x, int y, const ImageRecord<N>& image) {
    PutImage(x, y, image.width, image.height, image.pixels);
}

template <std::size_t N>
void PutImageTransparent(int x, int y, const ImageRecord<N>& image) {
    PutImageTransparent(x, y, image.width, image.height, image.pixels);
}

template <std::size_t N>
void GetImage(int x1, int y1, int x2, int y2, ImageRecord<N>& image) {
    GetImage(x1, y1, x2, y2, image.width, image.height, image.pixels);
}
