#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens a file that a dialogue names for reading, to find out whether it is there. A name that
// does not exist, or a regular file of length 0, counts as missing and the result is false: a
// missing name is left missing (nothing is created) and an empty file is deleted, as if the
// opening had created it. Anything else that cannot be read (not a regular file, a name too
// long, no permission) raises a platform error that says why. On true the file is open under
// the number.
bool openExistingFile(int number, const std::string& name);

// Lists the names that match the pattern ("*.spr") at the text cursor, one per line, with the
// "dir PATTERN /b" command. A listing that fails is reported in words in its place: the user can
// still type a name.
void listFiles(const std::string& pattern);

// Reads an open file from its start, to its end or at most that many bytes, and closes it, also
// when the read fails.
std::vector<std::uint8_t> readAndCloseFile(int number, std::size_t most);

// The name with the extension (".SPR", ".PAL") appended when the last part of its path (after
// the last "/") holds no ".": "ship" and "../ship" get it, "ship.dat", "ship." and ".hidden" do
// not.
std::string withExtension(const std::string& name, const std::string& extension);

// Without leading and trailing blanks.
std::string trimBlanks(const std::string& text);
std::string upperCase(std::string text);
