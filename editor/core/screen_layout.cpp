#include "editor/core/screen_layout.h"

#include <string>

#include "editor/core/editor.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "text13_2/frame.h"
#include "text13_2/text.h"

namespace {

constexpr int textColour = 0;
constexpr int faceColour = 7;
constexpr int markerColour = 15;

constexpr int menuBarY = 190;

struct MenuButton {
    int x;
    const char* title;
};
constexpr MenuButton menuButtons[] = {
    {0, "FILE"}, {31, "DRAW"}, {62, "TOOLS"}, {99, "EDIT"}, {130, "OPTIONS"}};

// The top-left corner of colour c's 5 × 4 swatch: 8 columns of 32 colours.
struct SwatchPlace {
    int x, y;
};
SwatchPlace swatchPlace(int c) {
    return {279 + 5 * (c / 32), 1 + 4 * (c % 32)};
}

// Right of the widest mouse location (three digits of row from x 217, to x 234) and left of
// the "<" button at x 275.
constexpr int onionSkinStateX = 240;

int digitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

}  // namespace

void drawScreenLayout() {
    MouseHide();
    SetFont(6, 6, fontGlyphs());
    DrawLine(278, 0, 319, 129, faceColour, LineKind::boxOutline);
    for (int c = 0; c < 256; ++c) unmarkSwatch(c);
    markSwatch(editor.currentColour);

    DrawFrame(278, 130, 41, 23, raised);
    DrawFrame(281, 135, 18, 14, pressed);
    FillRect(282, 136, 17, 13, editor.currentColour);
    DrawNumber(editor.currentColour, 302, 138, textColour);

    DrawFrame(278, 154, 41, 13, raised);
    DrawText("PALET", 283, 158, textColour);
    DrawFrame(278, 168, 41, 13, raised);
    DrawText("INFO", 287, 172, textColour);

    DrawFrame(0, menuBarY, 319, 9, raised);
    for (const MenuButton& button : menuButtons)
        DrawButton(button.x, menuBarY, button.title, raised);

    for (int row = 1; row <= iconCount; ++row) drawToolButton(row, row == editor.currentTool);

    if (editor.showMouseLocation == 1) DrawText(":", 212, 192, textColour);
    if (editor.onionSkin) drawOnionSkinState(textColour);
    if (editor.fileLoaded) {
        drawNavButton(NavButton::previous, false);
        DrawFrame(288, menuBarY, 18, 9, raised);
        drawSpriteNumber(textColour);
        drawNavButton(NavButton::next, false);
    }
    MouseShow();
}

void drawOnionSkinState(int colour) {
    DrawText("ONION", onionSkinStateX, 192, colour);
}

std::optional<int> paletteSwatchAt(int x, int y) {
    if (x < 279 || x > 318 || y < 1 || y > 128) return std::nullopt;
    return ((x - 279) / 5) * 32 + (y - 1) / 4;
}

// A plus of 3 × 3 pixels in the middle of the swatch.
void markSwatch(int c) {
    const SwatchPlace place = swatchPlace(c);
    DrawLine(place.x + 2, place.y + 1, place.x + 2, place.y + 3, markerColour);
    DrawLine(place.x + 1, place.y + 2, place.x + 3, place.y + 2, markerColour);
}

void unmarkSwatch(int c) {
    const SwatchPlace place = swatchPlace(c);
    FillRect(place.x, place.y, 5, 4, c);
}

void pickColour(int c) {
    unmarkSwatch(editor.currentColour);
    editor.currentColour = c;
    markSwatch(c);
    FillRect(282, 136, 17, 13, c);
    FillRect(302, 138, 17, 9, faceColour);
    DrawNumber(c, 302, 138, textColour);
}

void drawToolButton(int row, bool isPressed) {
    const int top = 14 * (row - 1);
    DrawFrame(258, top, 19, 13, isPressed ? pressed : raised);
    PutImageTransparent(260, top + 3, iconTable[row - 1]);
}

void drawSidePanelPressed(SidePanel panel) {
    if (panel == SidePanel::palet) {
        DrawFrame(278, 154, 41, 13, pressed);
        DrawText("PALET", 283, 159, textColour);
    } else {
        DrawFrame(278, 168, 41, 13, pressed);
        DrawText("INFO", 287, 173, textColour);
    }
}

void drawNavButton(NavButton button, bool isPressed) {
    if (button == NavButton::previous) {
        DrawButton(275, menuBarY, "<", isPressed ? pressed : raised);
    } else {
        DrawButton(307, menuBarY, ">", isPressed ? pressed : raised);
    }
}

void drawSpriteNumber(int colour) {
    DrawNumber(editor.currentSprite, 304 - 6 * digitCount(editor.currentSprite), 192, colour);
}

void drawLocation(int column, int row, int colour) {
    DrawNumber(column, 200, 192, colour);
    DrawNumber(row, 217, 192, colour);
}
