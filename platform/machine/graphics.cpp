/*
 * Draws into the machine's framebuffer, one byte per pixel, and copies image rectangles into and
 * out of it. Lines and box outlines share one stepping routine, walkLine, which also serves
 * callers that want only the points; a filled box becomes a rectangle fill. Coordinates are
 * checked or clipped before a row address is used, because the row helper checks nothing itself. A
 * drawing call that gets past its early exits counts one screen change at its end, after the
 * pixels are written.
 */
#include "platform/machine/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/machine/colour_registers.h"
#include "platform/system/errors.h"
#include "platform/values/vga_palette.h"

namespace {

std::uint8_t* row(int y) {
    return machine.framebuffer.data() + y * screenWidth;
}

bool onScreen(int x, int y) {
    return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
}

// Visits the points of a line from its left end with a 4× error term, both ends included.
template <typename Visit>
void walkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
    // A vertical line is not swapped, so it runs from the caller's first point, up or down as s
    // says. The order matters to a style mask.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int ady = std::abs(y2 - y1);
    const int s = y2 >= y1 ? 1 : -1;
    int x = x1, y = y1;
    if (dx == 0) {
        for (int i = 0; i <= ady; ++i, y += s) visit(x, y);
    } else if (ady < dx) {
        // From (0, 0) to (4, 1), e starts at 4 − 4 = 0, so y steps at once and e drops to −12; it
        // then climbs by 4 a step. The points are (0, 0), (1, 1), (2, 1), (3, 1) and (4, 1).
        int e = 4 * ady - dx;
        for (int i = 0; i <= dx; ++i) {
            visit(x, y);
            ++x;
            if (e < 0) {
                e += 4 * ady;
            } else {
                y += s;
                e += 4 * (ady - dx);
            }
        }
    } else {
        // An exact diagonal comes here too: 4 × (dx − ady) is 0, so e stays positive and x moves
        // with every step of y.
        int e = 4 * dx - ady;
        for (int i = 0; i <= ady; ++i) {
            visit(x, y);
            y += s;
            if (e < 0) {
                e += 4 * dx;
            } else {
                ++x;
                e += 4 * (dx - ady);
            }
        }
    }
}

// Plots the pixels of one line or box side, consuming one mask bit per pixel that is on the
// screen. The mask lives on between the sides of a box outline.
class MaskedPlotter {
  public:
    MaskedPlotter(std::uint8_t colour, std::uint16_t mask) : colour_(colour), mask_(mask) {}

    void plot(int x, int y) {
        if (!onScreen(x, y)) return;  // the off-screen part of a line is cut away first
        // The top bit decides and then re-enters at the bottom, so the pattern repeats every 16
        // visible pixels: 0xF0F0 gives four pixels drawn, four skipped, and so on.
        const bool set = (mask_ & 0x8000) != 0;
        mask_ = static_cast<std::uint16_t>((mask_ << 1) | (set ? 1 : 0));
        if (set) row(y)[x] = colour_;
    }

    void line(int x1, int y1, int x2, int y2) {
        walkLine(x1, y1, x2, y2, [this](int x, int y) { plot(x, y); });
    }

  private:
    std::uint8_t colour_;
    std::uint16_t mask_;
};

std::uint8_t low8(int colour) {
    return static_cast<std::uint8_t>(colour & 0xFF);
}

// The visible part of an image placed at (x, y), as offsets into the image.
struct ClippedSpan {
    int firstColumn, lastColumn, firstRow, lastRow;
};

bool clipImage(int x, int y, int width, int height, ClippedSpan& span) {
    if (width <= 0 || height <= 0) return false;
    // Turning away images that lie wholly off the screen ensures that neither first value below
    // exceeds its last. The span is left unset when this returns false.
    if (y <= -height || y > screenHeight - 1 || x <= -width || x > screenWidth - 1) return false;
    // An image 20 wide keeps columns 5 to 19 at x = −5, and columns 0 to 9 at x = 310.
    span.firstColumn = std::max(0, -x);
    span.lastColumn = std::min(width - 1, screenWidth - 1 - x);
    span.firstRow = std::max(0, -y);
    span.lastRow = std::min(height - 1, screenHeight - 1 - y);
    return true;
}

void requireRoom(int width, int height, std::size_t room) {
    if (static_cast<long>(width) * height > static_cast<long>(room)) {
        throw PlatformError(error_number::indexOutOfRange, "image larger than its buffer");
    }
}

}  // namespace

void SetDisplayMode(DisplayMode mode) {
    machine.mode = mode;
    // The screen being left keeps its content, and a switch to text leaves the colour registers
    // alone. Setting the mode already in use clears its screen as well.
    if (mode == DisplayMode::graphics) {
        machine.framebuffer.fill(0);
        machine.colourRegisters = DefaultVgaPalette();
    } else {
        machine.textScreen.fill(' ');
    }
    machine.cursor.row = 1;
    machine.cursor.column = 1;
    NoteScreenChange();
}

DisplayMode CurrentDisplayMode() {
    return machine.mode;
}

// Off the screen a pixel write goes nowhere and a read gives 0, so that a caller's mistake cannot
// reach the memory beside the framebuffer.
void SetPixel(int x, int y, int colour) {
    if (!onScreen(x, y)) return;
    row(y)[x] = low8(colour);
    NoteScreenChange();
}

int GetPixel(int x, int y) {
    return onScreen(x, y) ? row(y)[x] : 0;
}

void FillRect(int x, int y, int w, int h, int colour) {
    if (w <= 0 || h <= 0) return;
    if (y <= -h || y > screenHeight - 1 || x <= -w || x > screenWidth - 1) return;
    if (x < 0) {
        // The width must shrink while x still holds the overhang: x = −3 with w = 10 becomes x = 0
        // with w = 7.
        w += x;
        x = 0;
    }
    if (x + w > screenWidth) w = screenWidth - x;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (y + h > screenHeight) h = screenHeight - y;
    for (int r = y; r < y + h; ++r) std::memset(row(r) + x, low8(colour), w);
    NoteScreenChange();
}

void ClearScreen() {
    machine.framebuffer.fill(0);
    NoteScreenChange();
}

void DrawLine(int x1, int y1, int x2, int y2, int colour, LineKind kind, std::uint16_t mask) {
    if (kind == LineKind::filledBox) {
        const int left = std::min(x1, x2), top = std::min(y1, y2);
        // Both corners belong to the box, hence the added 1: x from 3 to 7 is 5 columns.
        FillRect(left, top, std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, colour);
        return;
    }
    MaskedPlotter plotter(low8(colour), mask);
    if (kind == LineKind::line) {
        plotter.line(x1, y1, x2, y2);
    } else {
        // The side at y2 comes first even when y2 is the upper row. A corner lies on two sides, so
        // when visible it uses up a mask bit for each of them.
        plotter.line(x1, y2, x2, y2);
        plotter.line(x1, y1, x2, y1);
        plotter.line(x2, y1, x2, y2);
        plotter.line(x1, y1, x1, y2);
    }
    NoteScreenChange();
}

std::vector<LinePoint> LinePoints(int x1, int y1, int x2, int y2) {
    std::vector<LinePoint> points;
    walkLine(x1, y1, x2, y2, [&points](int x, int y) { points.push_back({x, y}); });
    return points;
}

void PutImage(int x, int y, int width, int height, std::span<const std::uint8_t> pixels) {
    ClippedSpan span;
    if (!clipImage(x, y, width, height, span)) return;
    // The whole image must fit its buffer even if only a part shows. One that lies wholly off the
    // screen has already returned, so it never raises the error.
    requireRoom(width, height, pixels.size());
    const int count = span.lastColumn - span.firstColumn + 1;
    for (int j = span.firstRow; j <= span.lastRow; ++j) {
        std::memcpy(row(y + j) + x + span.firstColumn,
                    pixels.data() + static_cast<std::size_t>(j) * width + span.firstColumn, count);
    }
    NoteScreenChange();
}

void PutImageTransparent(int x, int y, int width, int height,
                         std::span<const std::uint8_t> pixels) {
    // An image 20 wide is drawn at x = 299, where its last column is 318, but not at x = 300.
    if (x + width > screenWidth - 1 || y + height > screenHeight - 1) return;
    ClippedSpan span;
    if (!clipImage(x, y, width, height, span)) return;
    requireRoom(width, height, pixels.size());
    for (int j = span.firstRow; j <= span.lastRow; ++j) {
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(j) * width;
        std::uint8_t* target = row(y + j) + x;
        for (int i = span.firstColumn; i <= span.lastColumn; ++i) {
            if (source[i] != 0) target[i] = source[i];
        }
    }
    NoteScreenChange();
}

void GetImage(int x1, int y1, int x2, int y2, std::int16_t& width, std::int16_t& height,
              std::span<std::uint8_t> room) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int w = right - left + 1, h = bottom - top + 1;
    // Checked before anything is written, so a failure leaves the caller's width, height and
    // pixels as they were.
    requireRoom(w, h, room.size());
    width = static_cast<std::int16_t>(w);
    height = static_cast<std::int16_t>(h);
    std::uint8_t* out = room.data();
    for (int y = top; y <= bottom; ++y) {
        // A row wholly on the screen is copied in one go. Any other goes pixel by pixel, so that
        // the image keeps its full size with zeros for the parts outside.
        if (y >= 0 && y < screenHeight && left >= 0 && right < screenWidth) {
            std::memcpy(out, row(y) + left, w);
        } else {
            for (int x = left; x <= right; ++x) out[x - left] = onScreen(x, y) ? row(y)[x] : 0;
        }
        out += w;
    }
}
