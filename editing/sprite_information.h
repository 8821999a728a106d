#pragma once

// The SPRITE INFORMATION dialog.

// Shows the sprite at true size with its dimensions and memory size; CHANGE SIZE opens the
// size dialog.
void showSpriteInformation();
