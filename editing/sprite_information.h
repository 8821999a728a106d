#pragma once

// The SPRITE INFORMATION dialog.

// Shows the sprite at true size with its dimensions and memory size until a left press; a press
// on CHANGE SIZE runs the size dialog and shows the information again. The caller redraws the
// screen afterwards.
void showSpriteInformation();
