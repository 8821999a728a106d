#pragma once

// The TEST SPRITE view.

// Tiles the screen with the sprite over coloured backgrounds until a key or a button, then
// redraws the screen. The key is used up.
void testSprite();
