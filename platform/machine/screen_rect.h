#pragma once

// A rectangle of screen pixels given by its first and last column and row, all four included,
// as the places of a screen are written down ("x 278 to 319, y 0 to 129"). A rectangle whose
// last column lies left of its first (or its last row above its first) holds no pixel.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

// The pixel at which something is drawn with its top-left corner: a text's first glyph, an image,
// a pull-down menu.
struct ScreenCorner {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenCorner&) const = default;
};
