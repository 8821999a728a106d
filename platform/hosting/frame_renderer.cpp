/*
 * Keeps a window canvas in step with the machine's screen by comparing it with copies of what was
 * last shown. An update first collects changed rectangles: the screen comparison converts changed
 * pixels into an unscaled image, base_, and adds their window rectangles, then the old and new
 * places of pointer and cursor are added. Only after that is each rectangle painted from base_
 * with the overlays on top, so overlays never enter base_ and moving one needs no new conversion.
 * A new canvas or a change of display mode rebuilds the copies, the colour table and base_ before
 * anything else uses them.
 */
#include "platform/hosting/frame_renderer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/machine/console_font.h"
#include "platform/values/rgb6.h"

namespace {

constexpr int glyphSide = 8;
constexpr int textCellHeight = 16;  // each glyph row twice
constexpr int textBaseWidth = textColumns * glyphSide;
constexpr int textBaseHeight = textRows * textCellHeight;
// Has to divide screenHeight, because the row loop inside a band does not check for the end of the
// screen.
constexpr int bandRows = 8;  // the graphics screen is compared in bands of this many rows
constexpr std::uint8_t textInk = 0xAA;
constexpr std::uint8_t graphicsCursorColour = 15;

// 'X' black outline, 'W' white inside, '.' transparent.
constexpr std::array<std::string_view, pointerHeight> pointerShape = {{
    "X.......",
    "XX......",
    "XWX.....",
    "XWWX....",
    "XWWWX...",
    "XWWWWX..",
    "XWWWWWX.",
    "XWWWXXXX",
    "XWXWWX..",
    "XX.XWWX.",
    "X...XWWX",
    "....XWWX",
    ".....XX.",
}};

// The right and bottom edges are exclusive, so rectangles that merely touch have no common part
// and give nothing.
std::optional<WindowRect> intersect(const WindowRect& a, const WindowRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return WindowRect{left, top, right - left, bottom - top};
}

// The smallest rectangle around both, including any gap between them.
WindowRect bounds(const WindowRect& a, const WindowRect& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

WindowRect areaOf(const ScreenPlacement& placement) {
    return {placement.left, placement.top, placement.baseWidth * placement.scale,
            placement.baseHeight * placement.scale};
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 by 3 gives -((1 + 2)
// / 3) = -1, not 0. The divisor must be positive.
int floorDivide(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

ScreenPlacement PlaceScreen(int windowWidth, int windowHeight, int baseWidth, int baseHeight) {
    ScreenPlacement placement;
    placement.baseWidth = baseWidth;
    placement.baseHeight = baseHeight;
    // Whole-number division picks the scale: a 1000 × 700 window holds 320 × 200 three times each
    // way, which leaves a left border of (1000 - 960) / 2 = 20 and a top border of 50. In a window
    // smaller than the image the scale stays 1 and left or top turns negative, so the image is cut
    // on both sides.
    placement.scale = std::max(1, std::min(windowWidth / baseWidth, windowHeight / baseHeight));
    placement.left = (windowWidth - baseWidth * placement.scale) / 2;
    placement.top = (windowHeight - baseHeight * placement.scale) / 2;
    return placement;
}

// With scale 3 and left 20, window x 25 gives 5 / 3 = column 1, while x 5 gives -5 and is clamped
// to column 0.
ScreenPoint ScreenPixelAt(const ScreenPlacement& placement, int windowX, int windowY) {
    return {std::clamp(floorDivide(windowX - placement.left, placement.scale), 0,
                       placement.baseWidth - 1),
            std::clamp(floorDivide(windowY - placement.top, placement.scale), 0,
                       placement.baseHeight - 1)};
}

WindowPoint PastNearestEdge(int windowX, int windowY, int width, int height) {
    const int toLeft = windowX, toRight = width - 1 - windowX;
    const int toTop = windowY, toBottom = height - 1 - windowY;
    // On a tie the order of the tests below decides: left, right, top, bottom. In a 640 × 400
    // window the point (630, 200) is 9 from the right edge and gives (640, 200), one past the last
    // column.
    const int nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft) return {-1, windowY};
    if (nearest == toRight) return {width, windowY};
    if (nearest == toTop) return {windowX, -1};
    return {windowX, height};
}

// Only the pointer to the pixels is kept, so the memory must stay valid while updates draw into
// it. The graphics placement is worked out at once, so pointer positions can be mapped before the
// next update; placement_ follows in startMode.
void FrameRenderer::attach(const WindowCanvas& canvas) {
    canvas_ = canvas;
    graphics_ = PlaceScreen(canvas.width, canvas.height, screenWidth, screenHeight);
    redrawAll_ = true;
}

// The result depends on the canvas's pixel layout, so colours_ and base_ hold good for one canvas
// only; this is why attach forces a full rebuild. Each component is widened before the shift so
// that one placed in the top byte does not run into the sign bit of an int.
std::uint32_t FrameRenderer::packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    const PixelLayout& layout = canvas_.layout;
    return layout.opaqueBits | static_cast<std::uint32_t>(red) << layout.redShift |
           static_cast<std::uint32_t>(green) << layout.greenShift |
           static_cast<std::uint32_t>(blue) << layout.blueShift;
}

void FrameRenderer::updateColourTable(const Machine& state) {
    // The registers are remembered together with the table made from them, so that
    // collectGraphicsChanges can tell when the table is out of date.
    shownRegisters_ = state.colourRegisters;
    for (int i = 0; i < 256; ++i) {
        const Rgb6 colour = state.colourRegisters[i];
        colours_[i] = packed(ScaleComponent(colour.red), ScaleComponent(colour.green),
                             ScaleComponent(colour.blue));
    }
}

// The result refers to a member that the next call clears, so the caller has to use it before
// then.
const std::vector<WindowRect>& FrameRenderer::update(const Machine& state, bool cursorLit,
                                                     bool screenTouched) {
    changed_.clear();
    // Without a canvas nothing is compared or remembered, so the changes are still found once
    // there is one.
    if (canvas_.pixels == nullptr) return changed_;
    const bool whole = redrawAll_ || state.mode != mode_;
    if (whole) {
        // Must come before the overlay rectangles are worked out, since cursorRect depends on
        // mode_ and placement_.
        startMode(state);
        changed_.push_back({0, 0, canvas_.width, canvas_.height});
    } else if (screenTouched && mode_ == DisplayMode::graphics) {
        collectGraphicsChanges(state);
    } else if (screenTouched) {
        collectTextChanges(state);
    }
    // The overlays: where they were and where they are now both need drawing afresh.
    const auto pointer = pointerRect(state);
    const auto cursor = cursorRect(state, cursorLit);
    // A moved overlay adds two rectangles, one that appears or vanishes (a blinking cursor, say)
    // adds one. After a full redraw none are needed, as the whole canvas is already listed.
    for (const auto& [before, now] : {std::pair{shownPointer_, pointer}, {shownCursor_, cursor}}) {
        if (whole || before == now) continue;
        if (before) changed_.push_back(*before);
        if (now) changed_.push_back(*now);
    }
    // Set before the redraw loop because redraw takes the overlays from these members; with the
    // old values it would paint them back where they were.
    shownPointer_ = pointer;
    shownCursor_ = cursor;
    for (WindowRect& rect : changed_) redraw(rect, state);
    // Rectangles that redraw found to lie wholly outside the canvas come back empty and are
    // dropped here.
    std::erase_if(changed_, [](const WindowRect& rect) { return rect.width == 0; });
    return changed_;
}

void FrameRenderer::startMode(const Machine& state) {
    redrawAll_ = false;
    mode_ = state.mode;
    updateColourTable(state);
    fillCanvas({0, 0, canvas_.width, canvas_.height}, packed(0, 0, 0));
    if (mode_ == DisplayMode::graphics) {
        placement_ = graphics_;
        base_.resize(screenWidth * screenHeight);
        shownFramebuffer_ = state.framebuffer;
        // Filled directly, with no rectangles collected, because update has already listed the
        // whole canvas.
        for (std::size_t i = 0; i < base_.size(); ++i) base_[i] = colours_[shownFramebuffer_[i]];
    } else {
        placement_ = PlaceScreen(canvas_.width, canvas_.height, textBaseWidth, textBaseHeight);
        base_.resize(textBaseWidth * textBaseHeight);
        shownText_ = state.textScreen;
        for (int row = 0; row < textRows; ++row) {
            for (int column = 0; column < textColumns; ++column) {
                drawGlyphCell(row, column, shownText_[row * textColumns + column]);
            }
        }
    }
    shownPointer_.reset();
    shownCursor_.reset();
}

// Compares the screen as the colour registers show it now with what is on show, band by band;
// unchanged rows of an unchanged palette are skipped with a plain byte comparison.
void FrameRenderer::collectGraphicsChanges(const Machine& state) {
    const bool paletteChanged = state.colourRegisters != shownRegisters_;
    if (paletteChanged) updateColourTable(state);
    for (int top = 0; top < screenHeight; top += bandRows) {
        // These start out inverted, so right stays -1 when no pixel in the band changes. Changes
        // at column 10 of row 17 and column 50 of row 20 give one rectangle at (10, 17) of 41 × 4.
        int left = screenWidth, right = -1, firstRow = screenHeight, lastRow = -1;
        for (int y = top; y < top + bandRows; ++y) {
            const std::uint8_t* now = state.framebuffer.data() + y * screenWidth;
            std::uint8_t* shown = shownFramebuffer_.data() + y * screenWidth;
            // After a palette change equal bytes may stand for different colours, so the shortcut
            // holds only while the palette is the same.
            if (!paletteChanged && std::memcmp(now, shown, screenWidth) == 0) continue;
            std::uint32_t* pixels = base_.data() + y * screenWidth;
            for (int x = 0; x < screenWidth; ++x) {
                const std::uint32_t pixel = colours_[now[x]];
                // Finished pixels are compared, not colour numbers: a register that no pixel uses,
                // or two numbers with the same colour, causes no redraw.
                if (pixel == pixels[x]) continue;
                pixels[x] = pixel;
                left = std::min(left, x);
                right = std::max(right, x);
                firstRow = std::min(firstRow, y);
                lastRow = y;
            }
            // Copied even when no pixel looked different, otherwise the row would fail the byte
            // comparison on each later update.
            std::memcpy(shown, now, screenWidth);
        }
        if (right >= 0) addBaseRect(left, firstRow, right - left + 1, lastRow - firstRow + 1);
    }
}

// Each row gives at most one rectangle, from its first to its last changed cell. Changes in
// columns 3 and 7 give x = 24 and a width of 40, with the unchanged cells between them included.
void FrameRenderer::collectTextChanges(const Machine& state) {
    for (int row = 0; row < textRows; ++row) {
        int first = textColumns, last = -1;
        for (int column = 0; column < textColumns; ++column) {
            const std::size_t at = row * textColumns + column;
            if (state.textScreen[at] == shownText_[at]) continue;
            shownText_[at] = state.textScreen[at];
            drawGlyphCell(row, column, shownText_[at]);
            first = std::min(first, column);
            last = column;
        }
        if (last >= 0) {
            addBaseRect(first * glyphSide, row * textCellHeight, (last - first + 1) * glyphSide,
                        textCellHeight);
        }
    }
}

// A glyph is eight bytes, one per row, with the leftmost pixel in the top bit. Halving r shows
// each row twice. The colours are fixed and do not go through the colour registers.
void FrameRenderer::drawGlyphCell(int row, int column, std::uint8_t code) {
    const std::uint8_t* glyph = ConsoleGlyphs() + code * glyphSide;
    const std::uint32_t ink = packed(textInk, textInk, textInk), paper = packed(0, 0, 0);
    for (int r = 0; r < textCellHeight; ++r) {
        const std::uint8_t bits = glyph[r / 2];
        std::uint32_t* pixels =
            base_.data() + (row * textCellHeight + r) * textBaseWidth + column * glyphSide;
        for (int k = 0; k < glyphSide; ++k) pixels[k] = (bits & (0x80 >> k)) ? ink : paper;
    }
}

// Turns base pixels into window pixels with the placement of the current mode, so startMode must
// have set it.
void FrameRenderer::addBaseRect(int x, int y, int width, int height) {
    const int scale = placement_.scale;
    changed_.push_back(
        {placement_.left + x * scale, placement_.top + y * scale, width * scale, height * scale});
}

// The graphics placement is used in text mode too, so the arrow's edges need not fall on the edges
// of scaled text pixels; redraw allows for that.
std::optional<WindowRect> FrameRenderer::pointerRect(const Machine& state) const {
    if (state.mouse.hideCounter != 0) return std::nullopt;
    const int scale = graphics_.scale;
    const WindowRect arrow{graphics_.left + state.mouse.x * scale,
                           graphics_.top + state.mouse.y * scale, pointerWidth * scale,
                           pointerHeight * scale};
    // Like the mouse driver's pointer, the arrow is cut at the edges of the screen.
    return intersect(arrow, areaOf(graphics_));
}

std::optional<WindowRect> FrameRenderer::cursorRect(const Machine& state, bool cursorLit) const {
    if (!state.cursor.shown || !cursorLit) return std::nullopt;
    const bool text = mode_ == DisplayMode::text;
    const int columns = text ? textColumns : graphicsTextColumns;
    // The machine counts rows and columns from 1; values outside the screen are pulled to its edge
    // before they become offsets from 0.
    const int row = std::clamp(state.cursor.row, 1, textRows) - 1;
    const int column = std::clamp(state.cursor.column, 1, columns) - 1;
    // An underline in the cell's last rows, as a VGA draws its cursor.
    const int cellHeight = text ? textCellHeight : glyphSide;
    const int lines = text ? 2 : 1;
    const int scale = placement_.scale;
    // In text mode the line covers rows 14 and 15 of the 16-row cell, in graphics mode row 7 of 8.
    return WindowRect{placement_.left + column * glyphSide * scale,
                      placement_.top + (row * cellHeight + cellHeight - lines) * scale,
                      glyphSide * scale, lines * scale};
}

// Does no clipping: the rectangle must lie inside the canvas.
void FrameRenderer::fillCanvas(const WindowRect& rect, std::uint32_t pixel) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        std::uint32_t* row = canvas_.pixels + static_cast<std::size_t>(y) * canvas_.pitch;
        std::fill(row + rect.x, row + rect.x + rect.width, pixel);
    }
}

// Draws one window rectangle afresh: the border where it reaches past the screen, the whole
// base pixels it touches (the rectangle grows to their edges), then the overlays.
void FrameRenderer::redraw(WindowRect& rect, const Machine& state) {
    const auto clipped = intersect(rect, {0, 0, canvas_.width, canvas_.height});
    if (!clipped) {
        // A width of 0 tells update to drop this rectangle.
        rect = {};
        return;
    }
    rect = *clipped;
    const WindowRect area = areaOf(placement_);
    const auto inside = intersect(rect, area);
    // The black goes down first and the base pixels then cover the part inside the screen, so only
    // the border stays black.
    if (!inside || inside != rect) fillCanvas(rect, packed(0, 0, 0));
    if (inside) {
        const int scale = placement_.scale;
        // Example: in a 1600 × 1000 window the text scale is 2 with left 160, and the pointer
        // scale is 5. A pointer at x 33 covers window columns 165 to 204, which touch base columns
        // 2 to 22, so columns 164 to 205 are painted. Growing cannot leave the canvas: a scale
        // above 1 is chosen only when the whole image fits, and at scale 1 nothing grows.
        const int firstColumn = (inside->x - area.x) / scale;
        const int lastColumn = (inside->x + inside->width - 1 - area.x) / scale;
        const int firstRow = (inside->y - area.y) / scale;
        const int lastRow = (inside->y + inside->height - 1 - area.y) / scale;
        const int left = area.x + firstColumn * scale;
        const int width = (lastColumn - firstColumn + 1) * scale;
        for (int row = firstRow; row <= lastRow; ++row) {
            const std::uint32_t* source = base_.data() + row * placement_.baseWidth + firstColumn;
            const int top = area.y + row * scale;
            std::uint32_t* target = canvas_.pixels + static_cast<std::size_t>(top) * canvas_.pitch;
            std::uint32_t* out = target + left;
            for (int column = 0; column <= lastColumn - firstColumn; ++column) {
                std::fill(out, out + scale, source[column]);
                out += scale;
            }
            // Only the first window row of a base row is built pixel by pixel; the others are
            // copies of it.
            for (int copy = 1; copy < scale; ++copy) {
                std::memcpy(target + copy * canvas_.pitch + left, target + left,
                            width * sizeof(std::uint32_t));
            }
        }
        // The grown size goes back to the caller through the reference. The overlays below are
        // clipped to it as well, since the extra pixels have just been painted over.
        rect = bounds(rect,
                      {left, area.y + firstRow * scale, width, (lastRow - firstRow + 1) * scale});
    }
    // The cursor goes first, so the pointer lies on top where they meet.
    if (shownCursor_) {
        if (const auto part = intersect(*shownCursor_, rect)) {
            const std::uint32_t ink = mode_ == DisplayMode::text ? packed(textInk, textInk, textInk)
                                                                 : colours_[graphicsCursorColour];
            fillCanvas(*part, ink);
        }
    }
    drawPointer(rect, state);
}

void FrameRenderer::drawPointer(const WindowRect& clip, const Machine& state) {
    if (!shownPointer_) return;
    const auto part = intersect(*shownPointer_, clip);
    if (!part) return;
    const int scale = graphics_.scale;
    // The origin comes from the mouse position, not from shownPointer_, whose corner may have been
    // cut at the screen's edge; the shape would then start at the wrong dot. The state must
    // therefore be the one pointerRect saw in the same update.
    const int originX = graphics_.left + state.mouse.x * scale;
    const int originY = graphics_.top + state.mouse.y * scale;
    const std::uint32_t outline = packed(0, 0, 0), inside = packed(255, 255, 255);
    for (int y = part->y; y < part->y + part->height; ++y) {
        // part lies within the uncut arrow, so the row index stays within 0 to 12 and the column
        // index within 0 to 7.
        const std::string_view shapeRow = pointerShape[(y - originY) / scale];
        std::uint32_t* row = canvas_.pixels + static_cast<std::size_t>(y) * canvas_.pitch;
        for (int x = part->x; x < part->x + part->width; ++x) {
            const char dot = shapeRow[(x - originX) / scale];
            if (dot != '.') row[x] = dot == 'X' ? outline : inside;
        }
    }
}
