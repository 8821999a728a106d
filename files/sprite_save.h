#pragma once

// The save dialogue.

// Writes the current sprite into a new file, over an existing one or at its end. Each write
// replaces the whole file through a temporary one, so a failure (reported in words) leaves the
// file as it was. Ends with the screen redrawn, the palette reloaded and the mouse reset.
void saveSprites();
