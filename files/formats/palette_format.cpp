/*
 * Converts between a palette file's flat bytes and the 256 colour registers, three bytes to a
 * register.
 */
#include "files/formats/palette_format.h"

Palette parsePalette(std::span<const std::uint8_t> bytes) {
    auto component = [&](std::size_t at) {
        return static_cast<std::uint8_t>(at < bytes.size() ? bytes[at] & 0x3F : 0);
    };
    Palette palette{};
    // Register i starts at byte 3 * i, so register 255 takes bytes 765 to 767; a byte of 0x7F
    // becomes 63.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {component(3 * i), component(3 * i + 1), component(3 * i + 2)};
    }
    return palette;
}

std::vector<std::uint8_t> paletteBytes(const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(paletteFileSize);
    for (const Rgb6& colour : palette) {
        bytes.push_back(colour.red);
        bytes.push_back(colour.green);
        bytes.push_back(colour.blue);
    }
    return bytes;
}
