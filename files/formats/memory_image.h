#pragma once

#include <cstdint>
#include <span>
#include <string>

// Memory-image files: the byte 0xFD, a segment word, an offset word and a length word (all
// little-endian), then the data. The segment and offset name where the data once was and are
// not used: the data always goes to the start of the area the caller gives.

inline constexpr std::size_t memoryImageHeaderSize = 7;

// Copies the data of a memory-image file's bytes into the area: as many bytes as the length
// word says, but never more than the file holds after its header nor more than the area holds.
// Returns how many were copied. A file too short for its header raises a platform error.
std::size_t copyMemoryImage(std::span<const std::uint8_t> file, std::span<std::uint8_t> area);

// Reads the named file (which must exist and be a regular file) into the area as above, no more
// of it than the header and the area hold.
void loadMemoryImage(const std::string& name, std::span<std::uint8_t> area);
