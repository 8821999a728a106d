#pragma once

// SAVE of sprites that came from a file.

// Compares every sprite with its record in the loaded file, asks for each changed one whether
// to replace it, and rebuilds the file from the answers in "PIXMINT.XXX", which is then renamed
// over it. What the file holds past the sprites in memory is kept. A failure is reported in
// words and leaves the file as it was and no "PIXMINT.XXX" behind.
void writeBackChanges();
