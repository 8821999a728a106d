#pragma once

#include <cstdint>

// The current bitmap font: glyph width (1 to 8), height (rows, one byte each) and the glyph
// table, which is referred to and must stay in place while the font is current. Row r of the
// glyph of code c is byte c × height + r; bit 7 is the leftmost pixel.
void SetFont(int width, int height, const std::uint8_t* glyphs);
int FontWidth();
int FontHeight();

// Sets the glyph's pixels to the colour and leaves the others as they are. The caller keeps the
// glyph cell on the screen; pixels that fall off it anyway are dropped rather than written beside
// the framebuffer.
void DrawGlyph(int code, int x, int y, int colour);
