#include "platform/values/vga_palette.h"

#include <cstdint>

namespace {

// One colour wheel of 24 steps from blue through magenta, red, yellow, green and cyan back to
// blue, built from five component levels (the lowest level first).
void addWheel(std::array<Rgb6, 256>& palette, int& next, const std::array<std::uint8_t, 5>& level) {
    const std::uint8_t lo = level[0], hi = level[4];
    auto put = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) { palette[next++] = {r, g, b}; };
    for (int i = 0; i < 4; ++i) put(level[i], lo, hi);  // blue to magenta
    for (int i = 4; i > 0; --i) put(hi, lo, level[i]);  // magenta to red
    for (int i = 0; i < 4; ++i) put(hi, level[i], lo);  // red to yellow
    for (int i = 4; i > 0; --i) put(level[i], hi, lo);  // yellow to green
    for (int i = 0; i < 4; ++i) put(lo, hi, level[i]);  // green to cyan
    for (int i = 4; i > 0; --i) put(lo, level[i], hi);  // cyan to blue
}

std::array<Rgb6, 256> makeDefaultPalette() {
    std::array<Rgb6, 256> palette{};
    const std::array<Rgb6, 16> text = {{{0, 0, 0},
                                        {0, 0, 42},
                                        {0, 42, 0},
                                        {0, 42, 42},
                                        {42, 0, 0},
                                        {42, 0, 42},
                                        {42, 21, 0},
                                        {42, 42, 42},
                                        {21, 21, 21},
                                        {21, 21, 63},
                                        {21, 63, 21},
                                        {21, 63, 63},
                                        {63, 21, 21},
                                        {63, 21, 63},
                                        {63, 63, 21},
                                        {63, 63, 63}}};
    int next = 0;
    for (const Rgb6& colour : text) palette[next++] = colour;
    const std::array<std::uint8_t, 16> grey = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
    for (std::uint8_t g : grey) palette[next++] = {g, g, g};
    // High, medium and low intensity, each with high, medium and low saturation.
    const std::array<std::array<std::uint8_t, 5>, 9> wheels = {{{0, 16, 31, 47, 63},
                                                                {31, 39, 47, 55, 63},
                                                                {45, 49, 54, 58, 63},
                                                                {0, 7, 14, 21, 28},
                                                                {14, 17, 21, 24, 28},
                                                                {20, 22, 24, 26, 28},
                                                                {0, 4, 8, 12, 16},
                                                                {8, 10, 12, 14, 16},
                                                                {11, 12, 13, 15, 16}}};
    for (const auto& wheel : wheels) addWheel(palette, next, wheel);
    // Registers 248 to 255 stay black.
    return palette;
}

}  // namespace

const std::array<Rgb6, 256>& DefaultVgaPalette() {
    static const std::array<Rgb6, 256> palette = makeDefaultPalette();
    return palette;
}
