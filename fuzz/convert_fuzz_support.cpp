#include "fuzz/convert_fuzz_support.h"

#include <cstring>

#include "convert/png_io.h"

bool pngTooLargeToFuzz(std::span<const std::uint8_t> bytes) {
    // The signature, then the IHDR chunk's length and name, then its width and height.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    const auto bigEndian = [&bytes](std::size_t at) {
        return (std::int64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
               bytes[at + 3];
    };
    const std::int64_t width = bigEndian(16), height = bigEndian(20);
    return pngSizeAllowed(width, height) && width * height > 65536;
}
