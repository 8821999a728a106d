/*
 * Places sprites in a grid picture, cuts them back out of one, and scales pictures up and down by
 * whole factors. A SheetLayout links the two directions: it comes either from the sprites or from
 * a picture and cell size, and composeSheet and cutSheet compute the same cell corners from it. A
 * picture that does not divide evenly or is not truly enlarged is an InputError, while a layout
 * with an impossible sprite size is an invalid_argument.
 */
#include "convert/sprite_sheet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "convert/conversion_errors.h"

namespace {

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// The cell grows to the largest width and the largest height separately, so sprites of 10 x 4 and
// 6 x 8 give cells of 10 x 8. With no sprites the cell stays 0 x 0. The columns must be at least
// 1, because rows() divides by them.
SheetLayout layoutOfSprites(std::span<const SpriteImage> sprites, int columns) {
    SheetLayout layout;
    layout.columns = columns;
    for (const SpriteImage& sprite : sprites) {
        layout.sprites.push_back({sprite.width, sprite.height});
        layout.cell.width = std::max<int>(layout.cell.width, sprite.width);
        layout.cell.height = std::max<int>(layout.cell.height, sprite.height);
    }
    return layout;
}

// Both sides of the cell must be nonzero, since they are divisors here. A 64 x 32 picture with 16
// x 16 cells gives 4 columns and 2 rows, so 8 sprites that each fill their cell.
SheetLayout layoutOfCells(SpriteSize picture, SpriteSize cell) {
    if (picture.width % cell.width != 0 || picture.height % cell.height != 0) {
        throw InputError(sizeText(picture.width, picture.height) +
                         " pixels is not a whole number of " + sizeText(cell.width, cell.height) +
                         " cells");
    }
    SheetLayout layout;
    layout.columns = picture.width / cell.width;
    layout.cell = cell;
    layout.sprites.assign(static_cast<std::size_t>(layout.columns) *
                              static_cast<std::size_t>(picture.height / cell.height),
                          cell);
    return layout;
}

IndexedImage composeSheet(std::span<const SpriteImage> sprites, const SheetLayout& layout,
                          std::uint8_t fill) {
    IndexedImage sheet(static_cast<int>(layout.sheetWidth()),
                       static_cast<int>(layout.sheetHeight()), fill);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteImage& sprite = sprites[i];
        // With 3 columns and 10 x 8 cells, sprite 4 falls in column 1 of row 1, so its corner is
        // at (10, 8).
        const int left = static_cast<int>(i % layout.columns) * layout.cell.width;
        const int top = static_cast<int>(i / layout.columns) * layout.cell.height;
        for (int y = 0; y < sprite.height; ++y) {
            for (int x = 0; x < sprite.width; ++x) {
                sheet.at(left + x, top + y) = sprite.pixels[y * sprite.width + x];
            }
        }
    }
    return sheet;
}

bool spriteSizeAllowed(SpriteSize size) {
    // Both sides are tested first, so two negative numbers cannot pass through a positive product.
    // The product is taken in 64 bits because 100000 x 100000 would overflow an int.
    return size.width >= 1 && size.height >= 1 &&
           std::int64_t{size.width} * size.height <= spritePixelRoom;
}

std::vector<SpriteImage> cutSheet(const IndexedImage& picture, const SheetLayout& layout) {
    std::vector<SpriteImage> sprites;
    for (std::size_t i = 0; i < layout.sprites.size(); ++i) {
        const SpriteSize size = layout.sprites[i];
        // This must come before the narrowing and the pixel copy: with both sides at least 1 and
        // at most 8192 pixels in all, each side fits 16 bits and the copy stays within the
        // sprite's pixel room.
        if (!spriteSizeAllowed(size)) throw std::invalid_argument("sprite size out of range");
        const int left = static_cast<int>(i % layout.columns) * layout.cell.width;
        const int top = static_cast<int>(i / layout.columns) * layout.cell.height;
        SpriteImage sprite;
        sprite.width = static_cast<std::int16_t>(size.width);
        sprite.height = static_cast<std::int16_t>(size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                sprite.pixels[y * size.width + x] = picture.at(left + x, top + y);
            }
        }
        sprites.push_back(sprite);
    }
    return sprites;
}

IndexedImage enlarge(const IndexedImage& picture, int scale) {
    IndexedImage large(picture.width * scale, picture.height * scale);
    for (int y = 0; y < large.height; ++y) {
        // Integer division sends a run of target pixels to one source pixel: at scale 3, x from 0
        // to 2 reads column 0 and x from 3 to 5 reads column 1.
        for (int x = 0; x < large.width; ++x) large.at(x, y) = picture.at(x / scale, y / scale);
    }
    return large;
}

IndexedImage reduce(const IndexedImage& picture, int scale) {
    if (picture.width % scale != 0 || picture.height % scale != 0) {
        throw InputError(sizeText(picture.width, picture.height) +
                         " pixels is not a whole number of " + sizeText(scale, scale) + " blocks");
    }
    IndexedImage small(picture.width / scale, picture.height / scale);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The block's top left pixel is the reference for the whole block. At scale 4, pixel
            // (6, 9) is compared with (4, 8) and lands at (1, 2) in the small picture.
            const std::uint8_t block = picture.at(x - x % scale, y - y % scale);
            if (picture.at(x, y) != block) {
                throw InputError("the " + sizeText(scale, scale) + " block at (" +
                                 std::to_string(x - x % scale) + ", " +
                                 std::to_string(y - y % scale) +
                                 ") is not one colour, so the picture is not enlarged " +
                                 std::to_string(scale) + " times");
            }
            small.at(x / scale, y / scale) = block;
        }
    }
    return small;
}
