#pragma once

#include <functional>

// The TEST SPRITE view.

// Tiles the screen with the sprite over coloured backgrounds until a key or a button, then
// redraws the screen. The key is used up.
void testSprite();

// The view's backgrounds for a w × h sprite: a tile at every second place across and down while
// a whole tile fits the screen, each handed over with its top-left corner and its colour. The
// colour divides the tile's x by the sprite's height and wraps at 255, as the view always has.
// Between the tiles the screen keeps colour 0.
void forEachTestTile(int w, int h, const std::function<void(int x, int y, int colour)>& tile);
