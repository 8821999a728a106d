#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "image records are kept in memory exactly as they are stored in files");

// An image as the put and get primitives read and write it: a width word, a height word, then
// room for width × height palette indices, top row first, each row left to right, no gap between
// rows. Sprite slots, the clipboard, the icons and the records of a sprite file share this form.
template <std::size_t PixelRoom>
struct ImageRecord {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::array<std::uint8_t, PixelRoom> pixels{};

    static constexpr std::size_t room = PixelRoom;
};
