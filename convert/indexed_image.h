#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture of palette indices of any size, as the PNG side of a conversion sees it: one byte a
// pixel, rows from the top, each row left to right.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;

    IndexedImage() = default;
    IndexedImage(int width_, int height_, std::uint8_t fill = 0)
        : width(width_),
          height(height_),
          indices(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

    std::uint8_t& at(int x, int y) { return indices[offset(x, y)]; }
    std::uint8_t at(int x, int y) const { return indices[offset(x, y)]; }

  private:
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};
