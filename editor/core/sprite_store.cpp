/*
 * Reads and changes pixels in the sprite table and keeps the editor's size fields for the current
 * sprite. selectSprite sets those fields, and the writing functions count with them, while
 * getSpritePixel takes the width from the slot itself; the two must agree for a cell to mean the
 * same byte.
 */
#include "editor/core/sprite_store.h"

#include <algorithm>
#include <span>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "platform/machine/mouse.h"

namespace {

// The pixels of the current sprite, none for a sprite with no width or height.
std::span<std::uint8_t> currentPixels() {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    const std::size_t count = w > 0 && h > 0 ? static_cast<std::size_t>(w) * h : 0;
    // The cap keeps a fill inside the slot's buffer when width × height exceeds its room.
    return std::span(currentSpriteImage().pixels)
        .first(std::min<std::size_t>(count, spritePixelRoom));
}

}  // namespace

void selectSprite(int n) {
    editor.currentSprite = n;
    const int w = spriteTable[n].width, h = spriteTable[n].height;
    editor.spriteWidth = w;
    editor.spriteHeight = h;
    int cellWidth = 6, cellHeight = 6;
    // A sprite of 64 × 20 is too wide at 6 (384), so the width allows 256 / 64 = 4, the height 189
    // / 20 = 9, and the smaller, 4, serves both ways.
    if ((w > 0 && w * 6 > 256) || (h > 0 && h * 6 > 189)) {
        cellWidth = w > 0 ? 256 / w : 6;
        cellHeight = h > 0 ? 189 / h : 6;
    }
    editor.cellWidth = editor.cellHeight = std::min(cellWidth, cellHeight);
}

int getSpritePixel(int n, int x, int y) {
    const SpriteImage& sprite = spriteTable[n];
    // Only the byte's position is checked: a column past the width lands in the next row.
    const long at = static_cast<long>(y) * sprite.width + x;
    return at >= 0 && at < spritePixelRoom ? sprite.pixels[static_cast<std::size_t>(at)] : 0;
}

void setSpritePixel(int x, int y, int colour, bool repaint) {
    const long at = static_cast<long>(y) * editor.spriteWidth + x;
    if (at < 0 || at >= spritePixelRoom) return;
    currentSpriteImage().pixels[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(colour);
    if (!repaint) return;
    MouseHide();
    paintCell(x, y);
    MouseShow();
}

void fillSprite(int colour) {
    const std::span<std::uint8_t> pixels = currentPixels();
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(colour));
}

void replaceColour(int from, int to) {
    // Without this test the cast would turn a from of 256 into 0 and replace colour 0.
    if (from < 0 || from > 255) return;
    const std::span<std::uint8_t> pixels = currentPixels();
    std::replace(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(from),
                 static_cast<std::uint8_t>(to));
}
