#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the fuzz targets of the converter share.

// Whether a PNG's header asks for a picture within the reader's limits but of more than 65,536
// pixels: the reader rightly takes megabytes for it, more than a fuzz run lets any reader take
// (one allocation of 1 MB), so such inputs are passed over. Pictures beyond the limits are kept:
// they are refused before any memory is taken.
bool pngTooLargeToFuzz(std::span<const std::uint8_t> bytes);

// The same for a GIF's logical screen, which import keeps in memory at two bytes a pixel.
bool gifTooLargeToFuzz(std::span<const std::uint8_t> bytes);

// Imports the file into "OUT.SPR" and checks that the import either refused it and wrote
// nothing, or wrote a sprite file of 1 to 20 whole records of sizes LOAD takes; then removes it.
void checkImportOf(const std::string& input);
