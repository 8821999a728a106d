#pragma once

#include <string>
#include <string_view>

#include "platform/system/errors.h"

// How the file dialogues tell the user that a file could not be read or written. The dialogue
// then ends and the editor goes on with the sprites in memory as they were.

// The failure in words, as one line of text.
std::string describeFileError(const PlatformError& error);

// Prints, from the text cursor, the failure in words and then what it means for the user's work
// ("The sprite was not saved.").
void printFileError(const PlatformError& error, std::string_view consequence);

// The same, then "Press any key to continue.." and a key press, which is taken out of the buffer.
void reportFileErrorAndWait(const PlatformError& error, std::string_view consequence);
