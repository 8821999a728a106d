/*
 * Steps through a string by the current font's width, glyph by glyph, and sends numbers down the
 * same path as decimal text.
 */
#include "text13_2/text.h"

#include <string>

#include "platform/machine/font.h"

void DrawText(std::string_view text, int x, int y, int colour) {
    const int advance = FontWidth();
    for (char c : text) {
        DrawGlyph(static_cast<unsigned char>(c), x, y, colour);
        x += advance;
    }
}

void DrawNumber(int value, int x, int y, int colour) {
    DrawText(std::to_string(value < 0 ? -value : value), x, y, colour);
}
