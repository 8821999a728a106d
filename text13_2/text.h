#pragma once

#include <string_view>

// One line of text in the current bitmap font: every byte is drawn as its glyph (no control
// codes), the first glyph's top-left pixel at (x, y), advancing FontWidth() per character.
// Callers hide the pointer and keep the text on the screen.
void DrawText(std::string_view text, int x, int y, int colour);

// A number as the graphics screen shows it: its decimal digits, without sign or blanks.
void DrawNumber(int value, int x, int y, int colour);
