#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/values/image_record.h"

// One sprite as the editor keeps it and as a sprite file stores it: width, height and 8,192 bytes
// of pixel room, the first width × height of which hold the pixels. The editor's slots, its
// clipboard and the records of a sprite file all have this form.

// The sprites a table holds, and so the most records a sprite file gives the editor.
inline constexpr int spriteSlots = 20;
inline constexpr int spritePixelRoom = 8192;
inline constexpr int maxSpriteSide = 64;

using SpriteImage = ImageRecord<spritePixelRoom>;
static_assert(sizeof(SpriteImage) == 4098 * 2);

// The bytes of a slot's pixel room that a sprite of that size uses: width × height, none for a
// sprite without width or height, never more than the room.
inline std::size_t usedPixelBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 spritePixelRoom);
}
inline std::size_t usedPixelBytes(const SpriteImage& sprite) {
    return usedPixelBytes(sprite.width, sprite.height);
}
