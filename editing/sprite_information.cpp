#include "editing/sprite_information.h"

#include <optional>
#include <string>

#include "editing/size_dialogs.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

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
// number centred under it.
void drawWidthDimension(int w, int h) {
    const int y = h + 50, right = 76 + w;
    line(75, y, right, y);
    line(75, y, 77, y + 2);
    line(75, y, 77, y - 2);
    line(right, y, right - 2, y + 2);
    line(right, y, right - 2, y - 2);
    DrawNumber(w, 76 + w / 2 - 3 * digitCount(w), h + 53, textColour);
}

// The height as a dimension line right of the frame, with the number beside its middle.
void drawHeightDimension(int w, int h) {
    const int x = w + 80, bottom = 46 + h;
    line(x, 45, x, bottom);
    line(x, 45, x + 2, 47);
    line(x, 45, x - 2, 47);
    line(x, bottom, x + 2, bottom - 2);
    line(x, bottom, x - 2, bottom - 2);
    DrawNumber(h, w + 83, h / 2 + 42, textColour);
}

void drawInformation() {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    DrawFrame(70, 30, 120, 120, raised);
    DrawFrame(71, 31, 118, 10, pressed);
    DrawText("SPRITE INFORMATION", 78, 34, textColour);
    DrawFrame(75, 45, w + 1, h + 1, pressed);
    PutImage(76, 46, currentSpriteImage());
    drawWidthDimension(w, h);
    drawHeightDimension(w, h);
    // The size of the sprite's image: two 16-bit words and a byte per pixel.
    DrawText("MEM SIZE:" + std::to_string(w * h + 4) + " BYTES", 76, 125, dimensionColour);
    DrawButton(95, 137, "CHANGE SIZE", raised);
}

// A left press, or nothing when Esc closes the dialogue.
std::optional<MouseReading> waitForLeftPressOrEscape() {
    for (;;) {
        if (escapeTyped()) return std::nullopt;
        const MouseReading m = MouseState();
        if (m.buttons == leftButton) return m;
    }
}

// The press area reaches four rows below the button's frame, down to row 150.
bool onChangeSize(const MouseReading& m) {
    return m.x >= 96 && m.x <= 166 && m.y >= 138 && m.y <= 150;
}

}  // namespace

void showSpriteInformation() {
    for (;;) {
        waitForRelease();
        MouseHide();
        drawInformation();
        MouseShow();
        const std::optional<MouseReading> m = waitForLeftPressOrEscape();
        if (!m || !onChangeSize(*m)) {
            waitForRelease();
            return;
        }
        MouseHide();
        DrawButton(95, 137, "CHANGE SIZE", pressed);
        MouseShow();
        waitForRelease();
        setSpriteSize();
        redrawScreen();
    }
}
