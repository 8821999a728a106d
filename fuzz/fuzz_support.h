#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the fuzz targets share: a way to fail that libFuzzer reports as a crash with the input
// that caused it, and files in a private current directory for the readers that open files.

// Stops the run with a message when the condition does not hold.
void expect(bool holds, const char* what);

// Makes a fresh directory the current directory for the rest of the process, with HOME and
// XDG_STATE_HOME inside it, and removes it when the process ends normally. Calling it again does
// nothing.
void enterScratchDirectory();

// A sound "scr13_3.bsv" and the standard colours as "MAIN.PAL" in the current directory: the
// data files of the start-up besides the icons.
void writeFontAndPalette();

void writeScratchFile(const std::string& name, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> readScratchFile(const std::string& name);
