#include "editing/size_dialogs.h"

#include <cmath>
#include <string_view>

#include "editing/size_dialog_places.h"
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

namespace places = size_dialog;

constexpr ScreenRect pickArea = places::pickArea;
constexpr int pickLeft = pickArea.left;
constexpr int pickTop = pickArea.top;
constexpr int largestSize = pickArea.width();  // and its height: the largest sprite side

enum class SizeChange { crop, stretch };

struct PickedSize {
    int width;
    int height;
    bool operator==(const PickedSize&) const = default;
};

void drawText(std::string_view text, ScreenCorner at) {
    DrawText(text, at.x, at.y, textColour);
}

void drawSizes(const PickedSize& size, int colour) {
    DrawNumber(size.height, places::heightNumber.x, places::heightNumber.y, colour);
    DrawNumber(size.width, places::widthNumber.x, places::widthNumber.y, colour);
}

void drawDialog(SizeChange change, const PickedSize& size) {
    DrawFrame(places::panel, raised);
    DrawFrame(places::titleBar, pressed);
    if (change == SizeChange::crop) {
        drawText("SET SPRITE SIZE", places::setSizeTitle);
    } else {
        drawText("STRETCH SPRITE", places::stretchTitle);
    }
    DrawFrame(places::pickFrame, pressed);
    PutImage(pickLeft, pickTop, currentSpriteImage());
    drawText("HEIGHT:", places::heightLabel);
    drawText("WIDTH:", places::widthLabel);
    drawSizes(size, textColour);
    DrawButton(places::okButton, raised);
    DrawButton(places::cancelButton, raised);
}

void filledBox(int x1, int y1, int x2, int y2, int colour) {
    DrawLine(x1, y1, x2, y2, colour, LineKind::filledBox);
}

// The pick area outside the new size goes back to the panel's face.
void coverOutside(const PickedSize& size) {
    if (size.width < largestSize)
        filledBox(pickLeft + size.width, pickTop, pickArea.right, pickArea.bottom, faceColour);
    if (size.height < largestSize)
        filledBox(pickLeft, pickTop + size.height, pickArea.right, pickArea.bottom, faceColour);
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

// The size a press on a point of the pick area picks.
PickedSize sizeAt(const MouseReading& m) {
    return {m.x - pickLeft + 1, m.y - pickTop + 1};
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
            DrawButton(places::cancelButton, pressed);
            waitForRelease();
            return;
        }
        const MouseReading m = MouseState();
        if (m.buttons != leftButton) continue;
        if (pickArea.contains(m.x, m.y) && sizeAt(m) != size) {
            MouseHide();
            drawSizes(size, faceColour);
            size = sizeAt(m);
            drawSizes(size, textColour);
            if (change == SizeChange::crop) {
                previewCrop(size);
            } else {
                previewStretch(size);
            }
            MouseShow();
        }
        if (places::okButton.press.contains(m.x, m.y)) {
            takePickedSize(size);
            DrawButton(places::okButton, pressed);
            waitForRelease();
            return;
        }
        if (places::cancelButton.press.contains(m.x, m.y)) {
            DrawButton(places::cancelButton, pressed);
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
