#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/sprite_sheet.h"

// A comment that an exported GIF carries so that importing it gives back exactly the sprites it
// was made from: the enlargement, the transparent index when there is one, and the size of every
// sprite, each centred on a canvas of the largest width and height. It reads, for example,
// "pixmint animation scale 3 transparent 0 sprites 12x12 8x10 12x12".

inline constexpr std::string_view gifNoteStart = "pixmint animation";

struct GifNote {
    int scale = 1;
    std::optional<std::uint8_t> transparentIndex;
    std::vector<SpriteSize> sprites;

    // The canvas in sprite pixels: the largest width and the largest height.
    SpriteSize canvas() const;
};

std::string gifNoteText(const GifNote& note);

// The note a comment holds, when it is well formed: 1 to 20 sprites of sizes a sprite file holds,
// a scale of 1 to 16, and the canvas so enlarged within the limits of a GIF. Whether it fits a
// given GIF is for the caller to check.
std::optional<GifNote> parseGifNote(std::string_view text);

// Where a sprite of that size stands on the canvas: centred, the odd pixel left to the right and
// below, as the animation preview centres its frames.
SpriteSize centredOffset(SpriteSize canvas, SpriteSize sprite);
