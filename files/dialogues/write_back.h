#pragma once

// SAVE of sprites that came from a file.

// Compares every sprite with its record in the loaded file and asks for each changed one whether
// to replace it. Each replacement is written (the whole file replaced through a temporary one)
// before the dialogue says it was made; what the file holds past the sprites in memory is kept.
// A failure is reported in words and leaves the file as the answers before it made it.
void writeBackChanges();
