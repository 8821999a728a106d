/*
 * Keeps the current bitmap font in the global machine and draws single glyphs from it straight
 * into the framebuffer; with no glyph table set, drawing does nothing.
 */
#include "platform/machine/font.h"

#include "platform/machine/machine.h"

void SetFont(int width, int height, const std::uint8_t* glyphs) {
    machine.font = {width, height, glyphs};
}

int FontWidth() {
    return machine.font.width;
}
int FontHeight() {
    return machine.font.height;
}

void DrawGlyph(int code, int x, int y, int colour) {
    const FontSpec& font = machine.font;
    if (font.glyphs == nullptr) return;
    // Glyphs lie back to back, one byte a row: in a font 14 rows high, code 65 starts at byte 910.
    const std::uint8_t* rows = font.glyphs + (code & 0xFF) * font.height;
    const auto ink = static_cast<std::uint8_t>(colour & 0xFF);
    for (int r = 0; r < font.height; ++r) {
        const std::uint8_t bits = rows[r];
        if (bits == 0) continue;
        const int py = y + r;
        if (py < 0 || py >= screenHeight) continue;
        std::uint8_t* line = machine.framebuffer.data() + py * screenWidth;
        for (int k = 0; k < font.width; ++k) {
            const int px = x + k;
            if ((bits & (0x80 >> k)) && px >= 0 && px < screenWidth) line[px] = ink;
        }
    }
    NoteScreenChange();
}
