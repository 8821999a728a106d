// Draws the program's icon for desktops from the editor's own art: a tool-box button face that
// holds a small sprite on the editing grid and the PENCIL tool's picture over it.
//
//     app_icon ICONS_FILE OUTPUT_DIRECTORY SIZE...
//
// reads "icons.bsv" (the build's data/) and writes pixmint-SIZE.png for each SIZE, a multiple of
// the picture's 32 pixels, each pixel an enlarged square as on the editor's own screen.

#include <array>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "files/formats/icon_file.h"
#include "files/formats/memory_image.h"
#include "platform/machine/graphics.h"
#include "platform/pictures/screen_image.h"
#include "text13_2/frame.h"

namespace {

constexpr int side = 32;

// The sprite on the grid, a heart: one character a cell, '.' the grid's colour 0.
constexpr std::array<std::string_view, 6> heart = {
    ".rr.rr", "rwrrrr", "rrrrrr", ".rrrr.", "..rr..", "......",
};

int colourOf(char cell) {
    switch (cell) {
        case 'r':
            return 40;  // bright red of the standard colours
        case 'w':
            return 15;
        default:
            return 0;
    }
}

void drawPicture(const IconImage& pencil) {
    DrawFrame(0, 0, side - 1, side - 1, raised);
    // Cells of 3 × 3 pixels with the grid lines of colour 8 around them, as the editing grid
    // draws a sprite with grid lines on.
    constexpr int cell = 4, left = 3, top = 3;
    const int cells = static_cast<int>(heart.size());
    FillRect(left, top, cells * cell + 1, cells * cell + 1, 8);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            FillRect(left + 1 + column * cell, top + 1 + row * cell, cell - 1, cell - 1,
                     colourOf(heart[row][column]));
        }
    }
    PutImageTransparent(side - 1 - pencil.width - 1, side - 3 - pencil.height, pencil);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " ICONS_FILE OUTPUT_DIRECTORY SIZE...\n";
        return 2;
    }
    try {
        std::array<IconImage, iconCount> icons{};
        loadMemoryImage(argv[1], {reinterpret_cast<std::uint8_t*>(icons.data()), sizeof icons});
        SetDisplayMode(DisplayMode::graphics);
        drawPicture(icons[pencilPicture - 1]);
        const RgbImage picture = CroppedImage(RenderScreen(), 0, 0, side, side);
        for (int k = 3; k < argc; ++k) {
            const std::string_view size(argv[k]);
            int pixels = 0;
            const auto [end, error] =
                std::from_chars(size.data(), size.data() + size.size(), pixels);
            if (error != std::errc{} || end != size.data() + size.size() || pixels < side ||
                pixels % side != 0) {
                std::cerr << argv[0] << ": " << size << " is not a multiple of " << side << '\n';
                return 2;
            }
            WritePng(std::string(argv[2]) + "/pixmint-" + std::string(size) + ".png",
                     ScaledImage(picture, pixels / side));
        }
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
