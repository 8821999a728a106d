#pragma once

// The SET SPRITE SIZE and STRETCH SPRITE dialogs.

// Crops or pads the current sprite to a size picked in a 64 × 64 area; OK or CANCEL.
void setSpriteSize();

// Scales the current sprite to a size picked in a 64 × 64 area; OK or CANCEL.
void stretchSprite();
