#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The sizes an animated GIF may have on either side of the converter. The format allows 65,535
// pixels a side; the converter keeps every canvas (the GIF's logical screen) to 4,194,304
// pixels, a 2048 x 2048 square, which is room for 20 sprites of 64 x 64 at the largest scale
// many times over, so that no GIF it writes or reads takes more than a few megabytes a frame.

inline constexpr int maxGifSide = 65535;
inline constexpr std::int64_t maxGifPixels = std::int64_t{1} << 22;

// The most bytes the reader takes from a GIF file, and the most bytes of compressed picture data
// it takes for a frame of n pixels: three bytes a pixel (two 12-bit codes, more than any encoder
// needs) and a little more for the smallest frames.
inline constexpr std::uint64_t maxGifFileBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t gifFrameDataBytes(std::uint64_t pixels) {
    return 3 * pixels + 1024;
}

inline bool gifSizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= maxGifSide && height <= maxGifSide &&
           width * height <= maxGifPixels;
}

inline std::string gifSizeLimitText() {
    return "at most " + std::to_string(maxGifSide) + " pixels a side and " +
           std::to_string(maxGifPixels) + " pixels in all";
}
