#pragma once

#include <string_view>

// Bevelled panels. Colours: 7 face, 15 light edges, 18 dark edges, 8 the two corners where a
// light and a dark edge meet, 0 button text.

enum FrameStyle { raised = 0, pressed = 1 };

// The panel covers columns x to x + w and rows y to y + h. Style 0 is raised (light top and left
// edges); any other style is pressed in (light bottom and right edges).
void DrawFrame(int x, int y, int w, int h, int style);

// A panel sized to its text, which may have several lines ended by a carriage return or a grave
// accent; a pressed button shows its text one row lower.
void DrawButton(int x, int y, std::string_view text, int style);

// True for the two bytes that end a line in button and menu texts.
inline bool IsLineSeparator(char c) {
    return c == '\r' || c == '`';
}
