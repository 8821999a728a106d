/*
 * Matches colours to palette registers by searching once and remembering the answer. Lookups mask
 * the components first, because key makes an index into a table of exactly 2^18 entries and a
 * larger component would spill into its neighbour's bits.
 */
#include "convert/nearest_colour.h"

int squaredDistance(Rgb6 a, Rgb6 b) {
    const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

namespace {

// Components keep their low 6 bits, as the registers do.
Rgb6 sixBitsOnly(Rgb6 colour) {
    return {static_cast<std::uint8_t>(colour.red & 0x3F),
            static_cast<std::uint8_t>(colour.green & 0x3F),
            static_cast<std::uint8_t>(colour.blue & 0x3F)};
}

// Six bits each for red, green and blue: the colour 1, 2, 3 gives 4096 + 128 + 3 = 4227.
std::size_t key(Rgb6 colour) {
    return (std::size_t{colour.red} << 12) | (std::size_t{colour.green} << 6) | colour.blue;
}

}  // namespace

NearestColour::NearestColour(const Palette& palette) : palette_(palette), known_(1 << 18, -1) {}

std::uint8_t NearestColour::indexOf(Rgb6 colour) {
    colour = sixBitsOnly(colour);
    std::int16_t& answer = known_[key(colour)];
    if (answer < 0) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(palette_.size()); ++i) {
            // Strictly less, so the earlier register keeps its place on a tie.
            if (squaredDistance(colour, palette_[i]) < squaredDistance(colour, palette_[best])) {
                best = i;
            }
        }
        answer = static_cast<std::int16_t>(best);
    }
    return static_cast<std::uint8_t>(answer);
}

bool NearestColour::isExact(Rgb6 colour) {
    // A colour the palette holds is at distance 0, so the nearest register then equals it.
    return palette_[indexOf(colour)] == sixBitsOnly(colour);
}
