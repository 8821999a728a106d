#include "editing/size_dialogs.h"

#include <cmath>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int textColour = 0;
constexpr int faceColour = 7;
constexpr int leftButton = 1;

// The pick area: 64 × 64 pixels whose top-left pixel is the top-left pixel of the sprite.
constexpr int pickLeft = 75;
constexpr int pickTop = 45;
constexpr int pickRight = 138;
constexpr int pickBottom = 108;

enum class SizeChange { crop, stretch };

struct PickedSize {
    int width;
    int height;
};

void drawSizes(const PickedSize& size, int colour) {
    DrawNumber(size.height, 160, 68, colour);
    DrawNumber(size.width, 160, 93, colour);
}

void drawDialog(SizeChange change, const PickedSize& size) {
    DrawFrame(70, 30, 129, 124, raised);
    DrawFrame(71, 31, 127, 9, pressed);
    if (change == SizeChange::crop) {
        DrawText("SET SPRITE SIZE", 90, 33, textColour);
    } else {
        DrawText("STRETCH SPRITE", 93, 33, textColour);
    }
    DrawFrame(74, 44, 65, 65, pressed);
    PutImage(pickLeft, pickTop, currentSpriteImage());
    DrawText("HEIGHT:", 146, 60, textColour);
    DrawText("WIDTH:", 150, 85, textColour);
    drawSizes(size, textColour);
    DrawButton(86, 137, "  OK  ", raised);
    DrawButton(140, 137, "CANCEL", raised);
}

void filledBox(int x1, int y1, int x2, int y2, int colour) {
    DrawLine(x1, y1, x2, y2, colour, LineKind::filledBox);
}

// The pick area outside the new size goes back to the panel's face.
void coverOutside(const PickedSize& size) {
    if (size.width < 64)
        filledBox(pickLeft + size.width, pickTop, pickRight, pickBottom, faceColour);
    if (size.height < 64)
        filledBox(pickLeft, pickTop + size.height, pickRight, pickBottom, faceColour);
}

void previewCrop(const PickedSize& size) {
    FillRect(pickLeft, pickTop, size.width, size.height, 0);
    PutImage(pickLeft, pickTop, currentSpriteImage());
    coverOutside(size);
}

// Rounds half to even, as the default rounding mode does.
int roundHalfEven(float value) {
    return static_cast<int>(std::lrint(value));
}

// Each old pixel becomes a box one pixel wider and higher than the scale, at its scaled place
// rounded on the screen coordinate; later boxes cover earlier ones. The old pixels are read from
// the 1:1 copy at the screen's top-left corner.
void previewStretch(const PickedSize& size) {
    coverOutside(size);
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    if (w <= 0 || h <= 0) {
        // A sprite without pixels has nothing to scale: the new room is colour 0.
        FillRect(pickLeft, pickTop, size.width, size.height, 0);
        return;
    }
    const float fx = static_cast<float>(size.width) / static_cast<float>(w);
    const float fy = static_cast<float>(size.height) / static_cast<float>(h);
    const int rx = roundHalfEven(fx), ry = roundHalfEven(fy);
    for (int k = 0; k < h; ++k) {
        const int y0 = roundHalfEven(static_cast<float>(pickTop) + static_cast<float>(k) * fy);
        for (int l = 0; l < w; ++l) {
            const int x0 = roundHalfEven(static_cast<float>(pickLeft) + static_cast<float>(l) * fx);
            filledBox(x0, y0, x0 + rx, y0 + ry, GetPixel(l, k));
        }
    }
}

bool inPickArea(const MouseReading& m) {
    return m.x >= pickLeft && m.x <= pickRight && m.y >= pickTop && m.y <= pickBottom;
}

// The picked rectangle becomes the current sprite; a size of 0 (only possible when the sprite
// had no pixels and nothing was picked) leaves it as it was.
void takePickedSize(const PickedSize& size) {
    if (size.width > 0 && size.height > 0) {
        GetImage(pickLeft, pickTop, pickLeft + size.width - 1, pickTop + size.height - 1,
                 currentSpriteImage());
    }
    selectSprite(editor.currentSprite);
}

void runSizeDialog(SizeChange change) {
    waitForRelease();
    if (change == SizeChange::stretch) redrawScreen();
    MouseHide();
    PickedSize size{editor.spriteWidth, editor.spriteHeight};
    drawDialog(change, size);
    if (change == SizeChange::stretch) PutImage(0, 0, currentSpriteImage());
    MouseShow();
    for (;;) {
        if (escapeTyped()) {
            DrawButton(140, 137, "CANCEL", pressed);
            waitForRelease();
            return;
        }
        const MouseReading m = MouseState();
        if (m.buttons != leftButton) continue;
        if (inPickArea(m) && (m.y - 44 != size.height || m.x - 74 != size.width)) {
            MouseHide();
            drawSizes(size, faceColour);
            size = {m.x - 74, m.y - 44};
            drawSizes(size, textColour);
            if (change == SizeChange::crop) {
                previewCrop(size);
            } else {
                previewStretch(size);
            }
            MouseShow();
        }
        if (m.y < 138 || m.y > 145) continue;
        if (m.x >= 87 && m.x <= 127) {
            takePickedSize(size);
            DrawButton(86, 137, "  OK  ", pressed);
            waitForRelease();
            return;
        }
        if (m.x >= 141 && m.x <= 181) {
            DrawButton(140, 137, "CANCEL", pressed);
            waitForRelease();
            return;
        }
    }
}

}  // namespace

void setSpriteSize() {
    runSizeDialog(SizeChange::crop);
}

void stretchSprite() {
    runSizeDialog(SizeChange::stretch);
}
