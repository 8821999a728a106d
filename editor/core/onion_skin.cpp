/*
 * Works out how the previous sprite lies under the current one and which of its pixels show
 * through. onionSkin finds the offset between the two, onionSkinColour looks up one cell with it,
 * and onionSkinMark sizes the square to paint. An OnionSkin points to the sprite in the table and
 * holds no pixels of its own.
 */
#include "editor/core/onion_skin.h"

#include <algorithm>

#include "editor/core/animation_frames.h"
#include "editor/core/screen_layout.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/mouse.h"

std::optional<OnionSkin> onionSkin() {
    if (!editor.onionSkin || editor.currentSprite <= 1) return std::nullopt;
    const SpriteImage& current = currentSpriteImage();
    const SpriteImage& previous = spriteTable[editor.currentSprite - 1];
    if (!hasPixels(current) || !hasPixels(previous)) return std::nullopt;
    // The canvas of the frames, grown to the two sprites when one of them is not a frame.
    FrameCanvas canvas = animationCanvas();
    canvas.width = std::max({canvas.width, int{current.width}, int{previous.width}});
    canvas.height = std::max({canvas.height, int{current.height}, int{previous.height}});
    const CanvasPlace here = placeOnCanvas(current, canvas);
    const CanvasPlace there = placeOnCanvas(previous, canvas);
    // A sprite 10 wide on a canvas of 16 starts at column 3, one 16 wide at 0, so column 0 looks
    // up column 3.
    return OnionSkin{&previous, here.column - there.column, here.row - there.row};
}

std::optional<int> onionSkinColour(const OnionSkin& skin, int column, int row) {
    if (getSpritePixel(editor.currentSprite, column, row) != 0) return std::nullopt;
    const SpriteImage& previous = *skin.sprite;
    const int x = column + skin.column, y = row + skin.row;
    // Without the test of x, a column past the width would read the next row's pixel.
    if (x < 0 || y < 0 || x >= previous.width || y >= previous.height) return std::nullopt;
    const int colour = previous.pixels[static_cast<std::size_t>(y * previous.width + x)];
    if (colour == 0) return std::nullopt;
    return colour;
}

std::optional<ScreenRect> onionSkinMark(const ScreenRect& cell) {
    if (cell.width() < 2 || cell.height() < 2) return std::nullopt;
    const int left = cell.left + 1, top = cell.top + 1;
    // A cell from 0 to 5 gets a mark from 1 to 4.
    return ScreenRect{left, top, left + std::max(cell.width() - 2, 1) - 1,
                      top + std::max(cell.height() - 2, 1) - 1};
}

void toggleOnionSkin() {
    editor.onionSkin = !editor.onionSkin;
    MouseHide();
    drawOnionSkinState(editor.onionSkin ? 0 : 7);
    MouseShow();
    drawGrid();
}
