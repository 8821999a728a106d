#pragma once

#include <cstdint>

// The value of a colour register: three components of 6 bits (0 to 63), the precision of the
// display's DAC.
struct Rgb6 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb6&) const = default;
};

// A 6-bit colour component as 8 bits: v × 255 / 63, rounded. Every picture of the screen and
// every exported colour goes through this one rule.
inline std::uint8_t ScaleComponent(std::uint8_t sixBits) {
    return static_cast<std::uint8_t>((sixBits * 255 + 31) / 63);
}
