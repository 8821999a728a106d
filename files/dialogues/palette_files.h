#pragma once

#include <string>

#include "files/formats/palette_format.h"

// Palette files and the colour registers, which are the program's only copy of the palette.

Palette colourRegisters();
void setColourRegisters(const Palette& palette);

// Loads a palette file into the colour registers. With an empty name it first asks for one over
// the graphics screen (the palette files listed, upper case, ".PAL" added) and redraws the
// screen; with a name it loads that file as named, leaving the pointer hidden for the caller to
// show. A missing file ("This file does not exist.") or one that cannot be read (the failure in
// words) changes nothing and is reported from the text cursor, then waits for a key, which stays
// in the buffer. A loaded file's name becomes paletteFileName.
void loadPalette(const std::string& name);

// The SAVE PALETTE dialogue: asks for a name, asks before overwriting (the file is then replaced
// whole), writes the 256 registers and makes the name paletteFileName, also when the user
// declined to overwrite. A file that cannot be written is reported in words and leaves
// paletteFileName as it was. Ends with the screen redrawn and the pointer shown.
void savePalette();
