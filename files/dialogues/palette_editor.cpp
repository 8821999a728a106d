/*
 * Runs a modal dialog that edits one colour register through three sliders, with the register
 * itself as the live preview. Each pass of the loop lets the sliders look at the mouse, writes the
 * register if a value changed, then tests Esc and the buttons. The slider functions share one
 * geometry, derived from the track's corner and length, so that drawing and pointer tests agree.
 * Since changes are written at once, only cancelling has to write again at the end.
 */
#include "files/dialogues/palette_editor.h"

#include <string>

#include "editor/core/modal.h"
#include "files/dialogues/palette_editor_places.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

namespace places = palette_colour_dialog;

constexpr int textColour = 0;
constexpr int faceColour = 7;
constexpr int leftButton = 1;

int range(const Slider& s) {
    return s.maximum - s.minimum + 1;
}

// Rows of the bar above the track's bottom row for value v.
int barHeight(const Slider& s, int v) {
    // With length 64 and values 0 to 63 the range is 64, so a value is also its number of rows.
    return s.length * v / range(s);
}

// The track's pressed frame, and its face inside the frame's edges: the bar rises from the
// face's bottom row, and a press on the face sets the value.
ScreenRect trackFrame(const Slider& s) {
    // Both ends are included: a track at row 59 with length 64 has its frame on rows 59 to 124 and
    // its face on rows 60 to 123.
    return {s.x, s.y, s.x + 6, s.y + s.length + 1};
}
ScreenRect trackFace(const Slider& s) {
    const ScreenRect frame = trackFrame(s);
    return {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
}

int bottomRow(const Slider& s) {
    return trackFace(s).bottom;
}

// The row of the label's top: two rows above the bar's top row.
int labelRow(const Slider& s, int v) {
    // For a bottom row of 123, value 0 puts the label at row 121 and value 63 at row 58.
    return bottomRow(s) - barHeight(s, v) - 2;
}

void drawLabel(const Slider& s, int colour) {
    DrawNumber(s.value, s.x + 8, labelRow(s, s.value), colour);
}

void drawBar(const Slider& s) {
    const ScreenRect face = trackFace(s);
    // The bottom row is part of the box, so value 0 still shows one row and value 63 fills the 64
    // rows of the face.
    DrawLine(face.left, face.bottom, face.right, face.bottom - barHeight(s, s.value), s.colour,
             LineKind::filledBox);
}

// The register number c is also the bar's colour index, so the bars themselves show the mixed
// colour as the register changes.
Slider componentSlider(ScreenCorner track, int value, int c) {
    Slider s;
    s.x = static_cast<std::int16_t>(track.x);
    s.y = static_cast<std::int16_t>(track.y);
    s.length = places::trackLength;
    s.value = static_cast<std::int16_t>(value);
    s.minimum = 0;
    s.maximum = 63;
    s.colour = static_cast<std::int16_t>(c);
    return s;
}

}  // namespace

void drawSlider(const Slider& s) {
    MouseHide();
    DrawFrame(trackFrame(s), pressed);
    drawLabel(s, textColour);
    drawBar(s);
    MouseShow();
}

bool trackSlider(Slider& s) {
    const MouseReading m = MouseState();
    const ScreenRect face = trackFace(s);
    if (m.buttons != leftButton || !face.contains(m.x, m.y)) return false;
    // The inverse of barHeight: row 123 gives 0 and row 60 gives 63. The face test above keeps the
    // row within the track, and with it the value within its limits.
    const int v = (bottomRow(s) - m.y) * s.length / range(s) + s.minimum;
    if (v == s.value) return false;
    MouseHide();
    // Erases the old label by drawing it in the face colour. This has to come before the value
    // changes, because both the digits and their row depend on it.
    drawLabel(s, faceColour);
    s.value = static_cast<std::int16_t>(v);
    drawLabel(s, textColour);
    // Clears the face from its top down to and including the new bar's top row, so the bar must be
    // drawn afterwards.
    DrawLine(face.left, face.top, face.right, face.bottom - barHeight(s, v), faceColour,
             LineKind::filledBox);
    drawBar(s);
    MouseShow();
    return true;
}

ColourEditorEnd editPaletteColor(int c) {
    const Rgb6 original = GetColorRegister(c);
    Slider red = componentSlider(places::redTrack, original.red, c);
    Slider green = componentSlider(places::greenTrack, original.green, c);
    Slider blue = componentSlider(places::blueTrack, original.blue, c);
    // The press that opened the dialog must end first, or it could act on whatever lies under the
    // pointer.
    waitForRelease();
    MouseHide();
    DrawFrame(places::panel, raised);
    DrawFrame(places::titleBar, pressed);
    // The register number in its usual form: a blank in the sign position, then the digits.
    DrawText("PALETTE COLOR " + std::to_string(c), places::title.x, places::title.y, textColour);
    DrawButton(places::heading, pressed);
    drawSlider(red);
    drawSlider(green);
    drawSlider(blue);
    DrawButton(places::okButton, raised);
    DrawButton(places::cancelButton, raised);
    DrawButton(places::rampButton, raised);
    MouseShow();
    for (;;) {
        // Kept as three separate calls: joined with || in one condition, a change in one slider
        // would skip the others in that pass.
        const bool redChanged = trackSlider(red);
        const bool greenChanged = trackSlider(green);
        const bool blueChanged = trackSlider(blue);
        if (redChanged || greenChanged || blueChanged)
            SetColorRegister(c, red.value, green.value, blue.value);
        // Asked once per pass and kept, so that Esc wins over a button pressed in the same pass.
        const bool escape = escapeTyped();
        const MouseReading m = MouseState();
        const bool leftAlone = m.buttons == leftButton;
        if (!escape && leftAlone && places::rampButton.press.contains(m.x, m.y)) {
            DrawButton(places::rampButton, pressed);
            waitForRelease();
            return ColourEditorEnd::ramp;
        }
        if (!escape && leftAlone && places::okButton.press.contains(m.x, m.y)) {
            DrawButton(places::okButton, pressed);
            waitForRelease();
            return ColourEditorEnd::ok;
        }
        if (escape || (leftAlone && places::cancelButton.press.contains(m.x, m.y))) {
            DrawButton(places::cancelButton, pressed);
            waitForRelease();
            // Puts back the colour read before the sliders were made, undoing the writes of the
            // loop.
            SetColorRegister(c, original.red, original.green, original.blue);
            return ColourEditorEnd::cancel;
        }
    }
}
