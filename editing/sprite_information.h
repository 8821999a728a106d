#pragma once

// The SPRITE INFORMATION dialog.

// Shows the sprite at true size with its dimensions and memory size until a left press or Esc; a
// press on CHANGE SIZE runs the size dialog and shows the information again. Keys typed while it
// is open are used up. The caller redraws the screen afterwards.
void showSpriteInformation();
