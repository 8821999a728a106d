#pragma once

#include <string>

// The LOAD dialogue.

// Lists the sprite files on the text screen, asks for a name and replaces the sprites in memory
// with the records of that file. The whole file is read and checked first: at most 20 records,
// and a record with a negative size or more than 8,192 pixels ends the file there; what was left
// out is reported in words. A missing file, one without a record and one that cannot be read
// change nothing. Ends on the editing screen in the colours it had before.
void loadSprites();

// The sprite file named on the command line, loaded with LOAD's checks and messages before the
// first screen is drawn. A file that loads whole goes straight to the editing screen; otherwise
// the text screen says what was wrong and waits for a key (taken out of the buffer), and the
// editor starts with what it could load, or with its start sprite. The colour registers are as
// they were before.
void loadSpriteFileAtStart(const std::string& name);
