#pragma once

// One-pixel scroll of the work rectangle.

// Moves the pixels of the work rectangle one place (one of dx and dy is 0, the other ±1), the
// row or column pushed out coming back in at the opposite edge, and redraws the grid. Every
// pixel is read from the unchanged sprite, so each moves exactly one place. Nothing happens when
// the work rectangle has no cell in the current sprite.
void scrollPixels(int dx, int dy);
