#pragma once

// The SET SPRITE SIZE and STRETCH SPRITE dialogs. Both show the result in a 64 × 64 pick area
// whose clicked point becomes the new bottom-right corner; OK takes the new size with
// selectSprite (currentSprite), CANCEL or Esc leaves the sprite as it was. Keys typed while
// one is open are used up. The caller redraws the screen afterwards.

// Crops or pads the current sprite from its top-left corner; new room is colour 0.
void setSpriteSize();

// Scales the current sprite to the new size.
void stretchSprite();
