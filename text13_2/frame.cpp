/*
 * Paints bevelled panels and sizes buttons around their text. A button's text is measured first,
 * in characters and separators, then ButtonCover turns that into pixels with the current font,
 * DrawFrame paints the panel and the glyphs go on top. The mouse pointer is hidden while pixels
 * change and shown again afterwards.
 */
#include "text13_2/frame.h"

#include <algorithm>
#include <cassert>

#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int faceColour = 7;
constexpr int lightColour = 15;
constexpr int darkColour = 18;
constexpr int cornerColour = 8;
constexpr int textColour = 0;

// The widest line in characters, a line's separator counted into its length, and the number of
// separators.
struct ButtonMeasure {
    int widest;
    int separators;
};

// For "AB`CD" the first line counts 3 with its separator and the last one 2, so widest is 3 and
// separators is 1.
ButtonMeasure measure(std::string_view text) {
    ButtonMeasure m{1, 0};
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool separator = IsLineSeparator(text[i]);
        if (separator || i + 1 == text.size()) {
            m.widest = std::max(m.widest, static_cast<int>(i - lineStart + 1));
            lineStart = i + 1;
        }
        if (separator) ++m.separators;
    }
    // Changes the result only for an empty text, whose widest drops from 1 to 0.
    if (m.separators == 0) m.widest = static_cast<int>(text.size());
    return m;
}

}  // namespace

void DrawFrame(int x, int y, int w, int h, int style) {
    MouseHide();
    FillRect(x, y, w, h, faceColour);
    DrawLine(x, y, x + w, y + h, darkColour, LineKind::boxOutline);
    if (style == raised) {
        DrawLine(x, y, x, y + h - 1, lightColour);
        DrawLine(x, y, x + w - 1, y, lightColour);
    } else {
        DrawLine(x + w, y, x + w, y + h - 1, lightColour);
        DrawLine(x, y + h, x + w, y + h, lightColour);
    }
    // Comes last because the outline or a light edge has already coloured both corner pixels.
    SetPixel(x + w, y, cornerColour);
    SetPixel(x, y + h, cornerColour);
    MouseShow();
}

ScreenRect ButtonCover(int x, int y, std::string_view text) {
    const ButtonMeasure m = measure(text);
    // In a 6 × 6 font "AB`CD" reaches to x + 24 and y + 15; the 3 extra rows leave room for the
    // lower start of pressed text.
    return {x, y, x + (m.widest + 1) * FontWidth(), y + (m.separators + 1) * FontHeight() + 3};
}

void DrawButton(int x, int y, std::string_view text, int style) {
    const int a = FontWidth(), b = FontHeight();
    DrawFrame(ButtonCover(x, y, text), style);
    const int left = x + 4;
    int glyphX = left;
    int glyphY = style == raised ? y + 2 : y + 3;
    MouseHide();
    for (char c : text) {
        if (IsLineSeparator(c)) {
            glyphX = left;
            glyphY += b;
        } else {
            DrawGlyph(static_cast<unsigned char>(c), glyphX, glyphY, textColour);
            glyphX += a;
        }
    }
    MouseShow();
}

void DrawButton(const TextButton& button, int style) {
    assert(ButtonCover(button.drawn.left, button.drawn.top, button.text) == button.drawn);
    DrawButton(button.drawn.left, button.drawn.top, button.text, style);
}
