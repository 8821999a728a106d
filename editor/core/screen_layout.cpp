/*
 * Paints what surrounds the grid, from the rectangles of editing_screen and the state in editor.
 * drawScreenLayout builds all of it, and the smaller functions repaint one part while the caller
 * keeps the pointer hidden. Only pickColour changes the editor's state. The numbers and the onion
 * skin's label are erased by drawing the same text again in the face colour, or by filling their
 * room.
 */
#include "editor/core/screen_layout.h"

#include <string>

#include "editor/core/editor.h"
#include "editor/core/screen_places.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

namespace places = editing_screen;

constexpr int textColour = 0;
constexpr int faceColour = 7;
constexpr int markerColour = 15;
constexpr int glyphWidth = 6;  // of the 6 × 6 font
constexpr int glyphHeight = 6;

// Counts characters of the decimal text: 7 gives 1, 12 gives 2.
int digitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

void drawSidePanel(const places::SidePanelPlace& panel, int style) {
    DrawFrame(panel.drawn, style);
    // A pressed panel shows its label one row lower.
    DrawText(panel.text, panel.label.x, panel.label.y + (style == pressed ? 1 : 0), textColour);
}

void drawCurrentColourNumber(int c) {
    DrawNumber(c, places::currentColourNumber.left, places::currentColourNumber.top, textColour);
}

}  // namespace

void drawScreenLayout() {
    MouseHide();
    // The other functions here set no font and rely on this call; drawSpriteNumber also counts on
    // the glyph width.
    SetFont(glyphWidth, glyphHeight, fontGlyphs());
    const ScreenRect& frame = places::paletteFrame;
    DrawLine(frame.left, frame.top, frame.right, frame.bottom, faceColour, LineKind::boxOutline);
    // All swatches are filled before the current one is marked, since filling a swatch wipes its
    // plus.
    for (int c = 0; c < 256; ++c) unmarkSwatch(c);
    markSwatch(editor.currentColour);

    // Drawn from the outside in, as each of these lies on the one before.
    DrawFrame(places::colourPanel, raised);
    DrawFrame(places::colourWell, pressed);
    FillRect(places::currentColourSwatch, editor.currentColour);
    drawCurrentColourNumber(editor.currentColour);

    drawSidePanel(places::paletPanel, raised);
    drawSidePanel(places::infoPanel, raised);

    DrawFrame(places::menuBar, raised);
    for (const places::MenuTitle& title : places::menuTitles) DrawButton(title.button, raised);

    for (const ToolButton& button : toolButtons) {
        // A command has no kind and so never equals the current tool; it is drawn raised.
        drawToolButton(button.tool, button.kind == editor.currentTool);
    }

    if (editor.showMouseLocation == 1) {
        DrawText(":", places::locationColon.x, places::locationColon.y, textColour);
    }
    if (editor.onionSkin) drawOnionSkinState(textColour);
    if (editor.fileLoaded) {
        drawNavButton(NavButton::previous, false);
        DrawFrame(places::spriteNumberBox, raised);
        drawSpriteNumber(textColour);
        drawNavButton(NavButton::next, false);
    }
    MouseShow();
}

void drawOnionSkinState(int colour) {
    DrawText("ONION", places::onionSkinState.x, places::onionSkinState.y, colour);
}

std::optional<int> paletteSwatchAt(int x, int y) {
    // colourAt checks no bounds, so this test comes first. The point (284, 5) gives column 1 and
    // row 1, colour 33.
    if (!places::swatches.contains(x, y)) return std::nullopt;
    return places::colourAt(x, y);
}

// A plus of 3 × 3 pixels in the middle of the swatch.
void markSwatch(int c) {
    const ScreenRect place = places::swatch(c);
    DrawLine(place.left + 2, place.top + 1, place.left + 2, place.top + 3, markerColour);
    DrawLine(place.left + 1, place.top + 2, place.left + 3, place.top + 2, markerColour);
}

void unmarkSwatch(int c) {
    FillRect(places::swatch(c), c);
}

void pickColour(int c) {
    // Needs the old current colour, so it runs before the assignment.
    unmarkSwatch(editor.currentColour);
    editor.currentColour = c;
    markSwatch(c);
    FillRect(places::currentColourSwatch, c);
    // Without clearing, a 7 drawn after 105 would leave the old 05 standing beside it.
    FillRect(places::currentColourNumber, faceColour);
    drawCurrentColourNumber(c);
}

void drawToolButton(Tool tool, bool isPressed) {
    const ToolButton& button = toolButton(tool);
    DrawFrame(places::toolButton(button.row), isPressed ? pressed : raised);
    const ScreenCorner icon = places::toolIcon(button.row);
    // Icon numbers start at 1, the table's index at 0.
    PutImageTransparent(icon.x, icon.y, iconTable[button.icon - 1]);
}

void drawSidePanelPressed(SidePanel panel) {
    drawSidePanel(panel == SidePanel::palet ? places::paletPanel : places::infoPanel, pressed);
}

void drawNavButton(NavButton button, bool isPressed) {
    DrawButton(button == NavButton::previous ? places::previousButton : places::nextButton,
               isPressed ? pressed : raised);
}

void drawSpriteNumber(int colour) {
    const ScreenCorner end = places::spriteNumberEnd;
    const int number = editor.currentSprite;
    // Right-aligned: 12 starts at 304 - 12 = 292, 7 at 298. The number is read from editor, so
    // erasing has to happen before currentSprite changes.
    DrawNumber(number, end.x - glyphWidth * digitCount(number), end.y, colour);
}

// Erasing covers just the digits passed in, so it takes the cell that was drawn last, not the new
// one.
void drawLocation(int column, int row, int colour) {
    DrawNumber(column, places::locationColumn.x, places::locationColumn.y, colour);
    DrawNumber(row, places::locationRow.x, places::locationRow.y, colour);
}
