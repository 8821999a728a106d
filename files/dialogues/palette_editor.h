#pragma once

#include <cstdint>

// The PALETTE COLOR dialog and the slider it is made of.

// One slider. The editor makes only vertical ones: a pressed-in track 6 pixels wide whose bar
// rises from the bottom row, with the value as a label right of the track, level with the bar's
// top.
struct Slider {
    std::int16_t vertical = 1;
    std::int16_t x = 0;       // left column of the track's frame
    std::int16_t y = 0;       // top row of the track's frame
    std::int16_t length = 0;  // rows of the track
    std::int16_t value = 0;
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    std::int16_t colour = 0;  // palette index of the bar
};

// Draws the slider in full.
void drawSlider(const Slider& s);

// Looks at the mouse once; while the left button alone is down over the track, the row under the
// pointer sets the value and the label and bar are redrawn. True when the value changed.
bool trackSlider(Slider& s);

enum class ColourEditorEnd {
    ok,
    cancel,
    ramp,  // the colour kept as by OK, and a colour ramp from it asked for
};

// Three sliders for the red, green and blue of colour register c (0 to 255), each change written
// to the register at once; OK and RAMP keep the colour, CANCEL or Esc puts back the one read at
// the opening. Keys typed while it is open are used up.
// Returns with the pointer shown and the dialog still on the screen.
ColourEditorEnd editPaletteColor(int c);
