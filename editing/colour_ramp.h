#pragma once

#include <array>
#include <optional>

#include "platform/machine/colour_registers.h"

// Colour ramps: the registers between two ends picked on the palette strip take the even blend
// of the two ends' colours.

// Every register strictly between first and last, in either order, becomes the blend: for the
// k-th of the n registers from first to last, each 6-bit component is first + (last − first) ×
// k ÷ n, rounded to the nearest whole value, halves up. The ends keep their colours, so the same
// register or two neighbours change nothing, and a ramp from last to first is the same ramp.
void spreadColours(std::array<Rgb6, 256>& registers, int first, int last);

// The ramp of the "g" key and the colour editor's RAMP button: a left click on the palette strip
// picks each end (the first is given when the colour editor's register is the first), while a
// line at the top left of the screen asks for them and the first end's swatch is marked. The
// registers change at once, so that the strip, the current colour and the grid show the ramp;
// Esc or the right button gives up and changes nothing. Keys typed meanwhile are used up. The
// screen is redrawn at the end.
void pickColourRamp(std::optional<int> first = std::nullopt);
