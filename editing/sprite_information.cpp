#include "editing/sprite_information.h"

#include <optional>
#include <string>

#include "editing/size_dialogs.h"
#include "editing/sprite_information_places.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

namespace places = sprite_information_dialog;

constexpr int textColour = 0;
constexpr int dimensionColour = 8;
constexpr int leftButton = 1;

void line(int x1, int y1, int x2, int y2) {
    DrawLine(x1, y1, x2, y2, dimensionColour);
}

int digitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

// The width as a dimension line under the sprite's frame, arrow heads at both ends, with the
// number centred under the sprite.
void drawWidthDimension(const ScreenRect& frame, int w) {
    const int y = frame.bottom + 4;
    line(frame.left, y, frame.right, y);
    line(frame.left, y, frame.left + 2, y + 2);
    line(frame.left, y, frame.left + 2, y - 2);
    line(frame.right, y, frame.right - 2, y + 2);
    line(frame.right, y, frame.right - 2, y - 2);
    DrawNumber(w, frame.left + 1 + w / 2 - 3 * digitCount(w), frame.bottom + 7, textColour);
}

// The height as a dimension line right of the frame, with the number beside its middle.
void drawHeightDimension(const ScreenRect& frame, int h) {
    const int x = frame.right + 4;
    line(x, frame.top, x, frame.bottom);
    line(x, frame.top, x + 2, frame.top + 2);
    line(x, frame.top, x - 2, frame.top + 2);
    line(x, frame.bottom, x + 2, frame.bottom - 2);
    line(x, frame.bottom, x - 2, frame.bottom - 2);
    DrawNumber(h, frame.right + 7, frame.top - 3 + h / 2, textColour);
}

void drawInformation() {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    DrawFrame(places::panel, raised);
    DrawFrame(places::titleBar, pressed);
    DrawText("SPRITE INFORMATION", places::title.x, places::title.y, textColour);
    const ScreenRect frame = places::spriteFrameOf(w, h);
    DrawFrame(frame, pressed);
    PutImage(frame.left + 1, frame.top + 1, currentSpriteImage());
    drawWidthDimension(frame, w);
    drawHeightDimension(frame, h);
    // The size of the sprite's image: two 16-bit words and a byte per pixel.
    DrawText("MEM SIZE:" + std::to_string(w * h + 4) + " BYTES", places::memorySize.x,
             places::memorySize.y, dimensionColour);
    DrawButton(places::changeSizeButton, raised);
}

// A left press, or nothing when Esc closes the dialogue.
std::optional<MouseReading> waitForLeftPressOrEscape() {
    for (;;) {
        if (escapeTyped()) return std::nullopt;
        const MouseReading m = MouseState();
        if (m.buttons == leftButton) return m;
    }
}

}  // namespace

void showSpriteInformation() {
    for (;;) {
        waitForRelease();
        MouseHide();
        drawInformation();
        MouseShow();
        const std::optional<MouseReading> m = waitForLeftPressOrEscape();
        if (!m || !places::changeSizeButton.press.contains(m->x, m->y)) {
            waitForRelease();
            return;
        }
        MouseHide();
        DrawButton(places::changeSizeButton, pressed);
        MouseShow();
        waitForRelease();
        setSpriteSize();
        redrawScreen();
    }
}
