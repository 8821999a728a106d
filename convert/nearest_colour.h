#pragma once

#include <cstdint>
#include <vector>

#include "files/formats/palette_format.h"

// The squared distance of two colours over red, green and blue, in 6-bit steps.
int squaredDistance(Rgb6 a, Rgb6 b);

// Finds the palette register nearest to a colour in the 6-bit space of the registers: the least
// squared distance over red, green and blue, the lowest index among equals. Answers are kept,
// so a large picture costs at most one search for each of the 2^18 distinct 6-bit colours.
class NearestColour {
  public:
    explicit NearestColour(const Palette& palette);

    std::uint8_t indexOf(Rgb6 colour);

    // Whether the palette holds that colour exactly.
    bool isExact(Rgb6 colour);

  private:
    Palette palette_;
    std::vector<std::int16_t> known_;  // by 6-bit colour; -1 until searched
};
