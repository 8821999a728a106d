#pragma once

#include <string>

// The single-key commands; upper-case letters act as lower-case ones, and a key of two characters
// (a 0 byte and a scan code) matches none.
void runCommandKey(const std::string& key);

// The sprites before and after the current one in a loaded file, going round.
int previousSpriteNumber();
int nextSpriteNumber();
