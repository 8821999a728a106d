#pragma once

#include <string_view>

#include "platform/machine/screen_rect.h"

// Bevelled panels. Colours: 7 face, 15 light edges, 18 dark edges, 8 the two corners where a
// light and a dark edge meet, 0 button text.

enum FrameStyle { raised = 0, pressed = 1 };

// The panel covers columns x to x + w and rows y to y + h. Style 0 is raised (light top and left
// edges); any other style is pressed in (light bottom and right edges).
void DrawFrame(int x, int y, int w, int h, int style);

// The same panel given by the pixels it covers.
inline void DrawFrame(const ScreenRect& covered, int style) {
    DrawFrame(covered.left, covered.top, covered.right - covered.left, covered.bottom - covered.top,
              style);
}

// A panel sized to its text, which may have several lines ended by a carriage return or a grave
// accent; a pressed button shows its text one row lower.
void DrawButton(int x, int y, std::string_view text, int style);

// The pixels that DrawButton at (x, y) covers with the text in the current font.
ScreenRect ButtonCover(int x, int y, std::string_view text);

// A text button at a fixed place of a screen: what it covers when drawn, and where a press on it
// counts, which need not be the same pixels.
struct TextButton {
    std::string_view text;
    ScreenRect drawn;
    ScreenRect press;
};

// Draws the button at the corner of its drawn rectangle. A debug build stops when the text in
// the current font would cover other pixels than that rectangle.
void DrawButton(const TextButton& button, int style);

// True for the two bytes that end a line in button and menu texts.
inline bool IsLineSeparator(char c) {
    return c == '\r' || c == '`';
}
