#pragma once

#include <string>

// Opens a file that a dialogue names, to find out whether it is there. A file that does not
// exist, or exists with length 0, counts as missing: the empty file that the opening made (or
// found) is closed and deleted again, and the result is false. A name that does not exist and
// cannot be created (a read-only directory) counts as missing too. Any other failure raises a
// platform error. On true the file is open under the number.
bool openExistingFile(int number, const std::string& name);

// Without leading and trailing blanks.
std::string trimBlanks(const std::string& text);
std::string upperCase(std::string text);
