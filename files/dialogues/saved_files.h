#pragma once

// Reads what the files of the user's work hold now, so that the editor knows which of the work
// in memory is saved (editor/core/saved_work.h). A file that cannot be read changes nothing.

// The loaded sprite file (spriteFilePath), after it was rewritten or when work comes back.
void noteWhatTheSpriteFileHolds();

// The current palette file (paletteFileName).
void noteWhatThePaletteFileHolds();
