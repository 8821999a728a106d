#pragma once

#include <cstdint>
#include <span>

// The options file "PIXMINT.CFG": showGrid, showSolids and showMouseLocation as three 16-bit
// little-endian words from offset 0.

struct OptionWords {
    int showGrid = 0;
    int showSolids = 0;
    int showMouseLocation = 0;
};

// A word beyond the end of the bytes reads as 0 (a high byte beyond it as 0 too); a word that is
// not 0 counts as 1.
OptionWords parseOptions(std::span<const std::uint8_t> bytes);

// Reads the options into the editor state. A missing file is created empty and leaves all three
// options 0; so does a missing file that cannot be created (a read-only directory). A file that
// cannot be read (not a regular file, no permission) is reported in words from the text cursor
// until a key is pressed, and the options are 0.
void readOptions();

// Writes the three options over the first six bytes of the file, keeping any later bytes; the
// file is replaced whole, so a failure leaves it as it was. A failure is reported in words over a
// cleared graphics screen until a key is pressed; the caller redraws the screen.
void saveOptions();
