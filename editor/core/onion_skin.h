#pragma once

#include <optional>

#include "editor/core/editor.h"
#include "editor/core/grid.h"

// The onion skin of the "o" key: while it is on, the grid shows the sprite before the current one
// in the table (none under sprite 1) wherever the current sprite has colour 0, each of its pixels
// as a small square in the middle of the cell, so that it cannot be taken for a pixel of the
// sprite. It is a view and nothing more: no command reads it back from the screen. The two
// sprites lie as the animation preview shows them, centred on the canvas of the frames.

struct OnionSkin {
    const SpriteImage* sprite;  // the previous sprite
    // The previous sprite's column and row under the current sprite's column 0 and row 0.
    int column, row;
};

// The previous sprite as the grid shows it now; none while the onion skin is off or there is no
// previous sprite with pixels.
std::optional<OnionSkin> onionSkin();

// The colour the onion skin shows in the current sprite's cell: the previous sprite's pixel
// there, when the cell has colour 0 and that pixel lies inside the previous sprite and is not 0.
std::optional<int> onionSkinColour(const OnionSkin& skin, int column, int row);

// The square the onion skin paints in a cell painted as the rectangle: one pixel in from its
// top-left corner and two pixels narrower and lower (one pixel in a cell of two); none in a cell
// of one pixel, which has room for nothing but the sprite's own pixel.
std::optional<ScreenRect> onionSkinMark(const ScreenRect& cell);

// The "o" key: the onion skin on or off, its state in the menu bar and the grid redrawn.
void toggleOnionSkin();
