#pragma once

// The LOAD dialogue.

// Lists the sprite files on the text screen, asks for a name and replaces the sprites in memory
// with the records of that file. The whole file is read and checked first: at most 20 records,
// and a record with a negative size or more than 8,192 pixels ends the file there; what was left
// out is reported in words. A missing file, one without a record and one that cannot be read
// change nothing. Ends on the editing screen in the colours it had before.
void loadSprites();
