#pragma once

#include <string_view>

// Runs one of the two command lines the editor uses, without any command interpreter:
//   dir PATTERN /b   the names of the current directory's files that match PATTERN (letter case
//                    ignored), sorted, printed one per line at the text cursor;
//   copy A B         the bytes of file A replace those of file B (B is the rest of the line).
// Any other line is refused with a platform error.
void RunCommand(std::string_view commandLine);
