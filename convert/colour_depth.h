#pragma once

#include <cstdint>
#include <vector>

#include "platform/values/rgb6.h"

// Colours as other tools keep them (8 bits a component) beside the 6-bit colour registers.

struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb8&) const = default;
};

// The colours of a palette in another tool's format, in register order; there may be fewer or
// more than the 256 registers.
using ColourList = std::vector<Rgb8>;

// An 8-bit component as 6 bits: v × 63 / 255, rounded. The result is never exactly halfway.
inline std::uint8_t sixBitsOf(std::uint8_t eightBits) {
    return static_cast<std::uint8_t>((eightBits * 63 + 127) / 255);
}

Rgb8 eightBitColour(Rgb6 colour);
Rgb6 sixBitColour(Rgb8 colour);
