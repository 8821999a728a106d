#pragma once

// The save dialogue.

// Writes the current sprite into a new file, over an existing one or at its end.
void saveSprites();
