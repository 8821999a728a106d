#pragma once

// The TEST SPRITE view.

// Tiles the screen with the sprite over coloured backgrounds until a key or a button.
void testSprite();
