/*
 * Picks the sprites that play as frames and centres them on a common canvas; animationCanvas walks
 * the numbers from animationFrames and passes over slots that hasPixels rejects.
 */
#include "editor/core/animation_frames.h"

#include <algorithm>

std::vector<int> animationFrames() {
    if (!editor.fileLoaded) return {1};
    std::vector<int> frames;
    // A count of 0 still gives frame 1, and the upper limit keeps the numbers inside the table.
    for (int n = 1; n <= std::clamp(editor.spriteCount, 1, spriteSlots); ++n) frames.push_back(n);
    return frames;
}

bool hasPixels(const SpriteImage& sprite) {
    return sprite.width > 0 && sprite.height > 0 && sprite.width * sprite.height <= spritePixelRoom;
}

FrameCanvas animationCanvas() {
    FrameCanvas canvas;
    for (int n : animationFrames()) {
        const SpriteImage& frame = spriteTable[n];
        if (!hasPixels(frame)) continue;
        canvas.width = std::max<int>(canvas.width, frame.width);
        canvas.height = std::max<int>(canvas.height, frame.height);
    }
    return canvas;
}

// A sprite 5 wide on a canvas 12 wide starts at column 3, with 4 columns left over on the right.
CanvasPlace placeOnCanvas(const SpriteImage& sprite, const FrameCanvas& canvas) {
    return {(canvas.width - sprite.width) / 2, (canvas.height - sprite.height) / 2};
}
