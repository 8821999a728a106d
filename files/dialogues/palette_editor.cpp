#include "files/dialogues/palette_editor.h"

#include <string>

#include "editor/core/modal.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int textColour = 0;
constexpr int faceColour = 7;
constexpr int leftButton = 1;

int range(const Slider& s) {
    return s.maximum - s.minimum + 1;
}

// Rows of the bar above the track's bottom row for value v.
int barHeight(const Slider& s, int v) {
    return s.length * v / range(s);
}

int bottomRow(const Slider& s) {
    return s.y + s.length;
}

// The row of the label's top: two rows above the bar's top row.
int labelRow(const Slider& s, int v) {
    return bottomRow(s) - barHeight(s, v) - 2;
}

void drawLabel(const Slider& s, int colour) {
    DrawNumber(s.value, s.x + 8, labelRow(s, s.value), colour);
}

void drawBar(const Slider& s) {
    DrawLine(s.x + 1, bottomRow(s), s.x + 5, bottomRow(s) - barHeight(s, s.value), s.colour,
             LineKind::filledBox);
}

Slider componentSlider(int x, int value, int c) {
    Slider s;
    s.x = static_cast<std::int16_t>(x);
    s.y = 59;
    s.length = 64;
    s.value = static_cast<std::int16_t>(value);
    s.minimum = 0;
    s.maximum = 63;
    s.colour = static_cast<std::int16_t>(c);
    return s;
}

// The button row's tests are strict: the frames' outer columns and rows do not count.
bool onButtonRow(const MouseReading& m) {
    return m.buttons == leftButton && m.y > 137 && m.y < 146;
}

// RAMP, below the sliders and above OK and CANCEL, in the middle of the panel: x 115 to 145,
// y 127 to 136, tested as strictly as they are.
constexpr int rampX = 115;
constexpr int rampY = 127;

bool onRampButton(const MouseReading& m) {
    return m.buttons == leftButton && m.x > rampX && m.x < rampX + 30 && m.y > rampY &&
           m.y < rampY + 9;
}

}  // namespace

void drawSlider(const Slider& s) {
    MouseHide();
    DrawFrame(s.x, s.y, 6, s.length + 1, pressed);
    drawLabel(s, textColour);
    drawBar(s);
    MouseShow();
}

bool trackSlider(Slider& s) {
    const MouseReading m = MouseState();
    if (m.buttons != leftButton) return false;
    if (!(m.x > s.x && m.x < s.x + 6 && m.y > s.y && m.y <= bottomRow(s))) return false;
    const int v = (bottomRow(s) - m.y) * s.length / range(s) + s.minimum;
    if (v == s.value) return false;
    MouseHide();
    drawLabel(s, faceColour);
    s.value = static_cast<std::int16_t>(v);
    drawLabel(s, textColour);
    const int barTop = bottomRow(s) - barHeight(s, v);
    DrawLine(s.x + 1, s.y + 1, s.x + 5, barTop, faceColour, LineKind::filledBox);
    drawBar(s);
    MouseShow();
    return true;
}

ColourEditorEnd editPaletteColor(int c) {
    const Rgb6 original = GetColorRegister(c);
    Slider red = componentSlider(95, original.red, c);
    Slider green = componentSlider(127, original.green, c);
    Slider blue = componentSlider(159, original.blue, c);
    waitForRelease();
    MouseHide();
    DrawFrame(70, 30, 120, 120, raised);
    DrawFrame(71, 31, 118, 10, pressed);
    // The register number in its usual form: a blank in the sign position, then the digits.
    DrawText("PALETTE COLOR " + std::to_string(c), 80, 33, textColour);
    DrawButton(86, 45, "RED GREEN BLUE", pressed);
    drawSlider(red);
    drawSlider(green);
    drawSlider(blue);
    DrawButton(86, 137, "  OK  ", raised);
    DrawButton(140, 137, "CANCEL", raised);
    DrawButton(rampX, rampY, "RAMP", raised);
    MouseShow();
    for (;;) {
        const bool redChanged = trackSlider(red);
        const bool greenChanged = trackSlider(green);
        const bool blueChanged = trackSlider(blue);
        if (redChanged || greenChanged || blueChanged)
            SetColorRegister(c, red.value, green.value, blue.value);
        const bool escape = escapeTyped();
        const MouseReading m = MouseState();
        if (!escape && onRampButton(m)) {
            DrawButton(rampX, rampY, "RAMP", pressed);
            waitForRelease();
            return ColourEditorEnd::ramp;
        }
        if (!escape && !onButtonRow(m)) continue;
        if (!escape && m.x > 86 && m.x < 128) {
            DrawButton(86, 137, "  OK  ", pressed);
            waitForRelease();
            return ColourEditorEnd::ok;
        }
        if (escape || (m.x > 140 && m.x < 182)) {
            DrawButton(140, 137, "CANCEL", pressed);
            waitForRelease();
            SetColorRegister(c, original.red, original.green, original.blue);
            return ColourEditorEnd::cancel;
        }
    }
}
