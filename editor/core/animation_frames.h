#pragma once

#include <vector>

#include "editor/core/editor.h"

// The sprites as the frames of an animation, as the "a" preview plays them and the onion skin
// lays one under the next.

// The frames in order: the sprites of the loaded file, sprite 1 alone without one.
std::vector<int> animationFrames();

// Whether the slot holds a sprite with pixels to show: at least 1 × 1, within its pixel room.
bool hasPixels(const SpriteImage& sprite);

// The canvas the frames are centred on: the largest width and the largest height among the
// frames with pixels, at least 1 × 1.
struct FrameCanvas {
    int width = 1;
    int height = 1;
};
FrameCanvas animationCanvas();

// The column and row of the canvas where a sprite's top-left pixel lies at true size: centred,
// with the odd column or row left over on the right or at the bottom.
struct CanvasPlace {
    int column, row;
};
CanvasPlace placeOnCanvas(const SpriteImage& sprite, const FrameCanvas& canvas);
