#pragma once

#include <string>

// The five pull-down menus of the menu bar. FILE opens on a left press; DRAW, TOOLS, EDIT and
// OPTIONS also on the space bar while the pointer is over their button.
void runMenuBar(int x, int y, int buttons, const std::string& key);

// NEW: sprite 1 alone, blank, at the present size; no file loaded.
void newSprites();

// SAVE: the write-back into the loaded file, or the save dialogue when no file is loaded.
void saveSpritesCommand();
