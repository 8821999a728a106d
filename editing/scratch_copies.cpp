#include "editing/scratch_copies.h"

#include <algorithm>

#include "editor/editor.h"
#include "platform/graphics.h"

bool scratchCopiesFit(int targetWidth, int targetHeight) {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    return w + std::max(w, targetWidth) <= screenWidth && std::max(h, targetHeight) <= screenHeight;
}

void putScratchCopies() {
    PutImage(0, 0, currentSpriteImage());
    PutImage(editor.spriteWidth, 0, currentSpriteImage());
}

int scratchSource(int x, int y) {
    return GetPixel(x, y);
}

void setScratchTarget(int x, int y, int colour) {
    SetPixel(editor.spriteWidth + x, y, colour);
}

void takeScratchTarget(int width, int height) {
    const int left = editor.spriteWidth;
    GetImage(left, 0, left + width - 1, height - 1, currentSpriteImage());
}
