#pragma once

#include <string_view>

// Shows a menu of entries (separated by a carriage return or a grave accent; "{" switches the
// rest of an entry to colour 8) in a raised frame with its top-left corner at (x, y), and lets
// the user choose with the pointer or the cursor keys. Returns the entry's number from 1, or 0
// when nothing was chosen. What lay under the menu is not restored: the caller redraws.
int PullDownMenu(int x, int y, std::string_view entries);
