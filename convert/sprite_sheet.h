#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "convert/indexed_image.h"
#include "files/formats/sprite_record.h"

// Sprites laid out in one picture and cut back out of it.

inline constexpr int maxScale = 16;

struct SpriteSize {
    int width = 0;
    int height = 0;
    bool operator==(const SpriteSize&) const = default;
};

// The sizes a sprite file holds and LOAD takes: at least 1 x 1 and at most 8,192 pixels in all,
// in any shape (the editor itself makes sprites of up to 64 x 64).
bool spriteSizeAllowed(SpriteSize size);
inline constexpr const char* spriteSizeRule = "a sprite has 1 to 8192 pixels in all";

// A grid of equal cells, `columns` across and as many rows as the sprites need; sprite i (from
// 0) stands at the top left of cell i, the cells counted left to right, then top to bottom.
struct SheetLayout {
    int columns = 1;
    SpriteSize cell;
    std::vector<SpriteSize> sprites;

    int rows() const { return (static_cast<int>(sprites.size()) + columns - 1) / columns; }
    std::int64_t sheetWidth() const { return std::int64_t{columns} * cell.width; }
    std::int64_t sheetHeight() const { return std::int64_t{rows()} * cell.height; }
};

// The sprites in file order, each cell as wide as the widest sprite and as high as the highest.
SheetLayout layoutOfSprites(std::span<const SpriteImage> sprites, int columns);

// Every cell of a picture of that size, when it is a whole number of cells across and down;
// otherwise InputError.
SheetLayout layoutOfCells(SpriteSize picture, SpriteSize cell);

// The sheet of a layout made by layoutOfSprites; what the sprites leave free has the fill index.
IndexedImage composeSheet(std::span<const SpriteImage> sprites, const SheetLayout& layout,
                          std::uint8_t fill);

// The sprites of a layout that fits the picture; each must be of an allowed size.
std::vector<SpriteImage> cutSheet(const IndexedImage& picture, const SheetLayout& layout);

// Each pixel as a block of scale × scale pixels.
IndexedImage enlarge(const IndexedImage& picture, int scale);

// Undoes enlarge. InputError when the picture is not a whole number of blocks across and down,
// or a block holds more than one index.
IndexedImage reduce(const IndexedImage& picture, int scale);
