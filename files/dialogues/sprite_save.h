#pragma once

// The save dialogue.

// Writes the current sprite into a new file, over an existing one or at its end. Each write
// replaces the whole file through a temporary one, so a failure (reported in words) leaves the
// file as it was. Ends on the editing screen in the colours it had before.
void saveSprites();
