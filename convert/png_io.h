#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/colour_depth.h"
#include "convert/indexed_image.h"

// PNG files through libpng: indexed PNGs written with their palette, an optional transparent
// index and text chunks, and PNGs of every colour type and depth read back. Both sides keep the
// same size limits, and a reader checks them before it takes any memory for pixels, so that a
// damaged or hostile header cannot make it allocate without bound.

inline constexpr int maxPngSide = 32768;
inline constexpr std::int64_t maxPngPixels = std::int64_t{1} << 25;

bool pngSizeAllowed(std::int64_t width, std::int64_t height);

// The size limits in words, for messages.
std::string pngSizeLimitText();

struct PngText {
    std::string keyword;
    std::string text;
};

struct IndexedPng {
    IndexedImage image;
    ColourList palette;                            // 1 to 256 colours, the PLTE chunk
    std::optional<std::uint8_t> transparentIndex;  // given a tRNS entry of alpha 0
    std::vector<PngText> texts;                    // tEXt chunks
};

// The file's bytes; the image must be within the size limits and at least 1 × 1.
std::vector<std::uint8_t> indexedPngBytes(const IndexedPng& png);

struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;  // colour type 3: the pixels are its palette indices
    // One palette index a pixel when indexed; otherwise red, green, blue and alpha, 8 bits each
    // (16-bit samples rounded, grey spread to all three, a missing alpha read as opaque).
    std::vector<std::uint8_t> pixels;
    // The PLTE chunk: an indexed image's colours, or the suggested colours of another image.
    ColourList palette;
    bool transparency = false;  // an indexed image has a tRNS chunk: alphas for its colours
    std::vector<PngText> texts;
};

// Reads a whole PNG file. Raises InputError for a file that is not a PNG, is damaged (libpng's
// reason is given), or whose size is beyond the limits, and a PlatformError for one that cannot
// be opened (not a regular file among them). Only the chunks the reader uses are read: text other
// than a short tEXt chunk, colour profiles and any other ancillary chunk are passed over.
PngPicture readPngFile(const std::string& name);

bool hasPngSignature(std::span<const std::uint8_t> bytes);
