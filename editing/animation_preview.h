#pragma once

// The animation preview of the "a" key: the sprites of the loaded file (sprite 1 alone without
// one) played in order as the frames of an animation, in a framed box in the middle of the
// screen, at their true size and, where the screen has room, at twice and four times that size
// beside it, over the backgrounds of the TEST SPRITE view. Frames of different sizes are centred
// on the same point. "+" and "-" change the rate, shown in the box's title bar in frames a
// second; any other key or a mouse button ends the preview and is used up. Nothing but the
// screen changes; the editing screen is redrawn at the end.
void previewAnimation();
