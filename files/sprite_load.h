#pragma once

// The LOAD dialogue.

// Lists the sprite files on the text screen, asks for a name and replaces the sprites in
// memory with the records of that file.
void loadSprites();
