#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/values/rgb6.h"

// A palette file: 768 bytes, the red, green and blue (0 to 63) of the 256 colour registers in
// register order, no header.

inline constexpr std::size_t paletteFileSize = 768;

using Palette = std::array<Rgb6, 256>;

// Bytes past the end of a short file read as 0; each component keeps its low 6 bits, as the
// colour registers do; bytes after the 768th are not read.
Palette parsePalette(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> paletteBytes(const Palette& palette);
