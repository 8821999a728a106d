#pragma once

#include <array>
#include <string_view>

#include "platform/machine/screen_rect.h"
#include "text13_2/frame.h"

// The places of the editing screen, both ends included. The layout draws them and the event
// pass and the menu bar test the pointer against them, both from here. Where a press counts on
// other pixels than a button covers, the two are kept side by side (drawn and press). The
// pointer never leaves the screen, so a press area that reaches the screen's edge stands for
// "from there on".
namespace editing_screen {

// The tool box: 13 buttons one below the other, each covering 20 × 14 pixels.
inline constexpr ScreenRect toolBox{258, 0, 277, 181};
// A press counts down to the menu bar; below the last button it finds the empty row 14.
inline constexpr ScreenRect toolBoxPress{258, 0, 277, 189};
inline constexpr int toolButtonPitch = 14;

// The button of tool-box row r, from 1 at the top.
constexpr ScreenRect toolButton(int row) {
    const int top = toolBox.top + toolButtonPitch * (row - 1);
    return {toolBox.left, top, toolBox.right, top + toolButtonPitch - 1};
}
// Where row r's icon is drawn, inside its button.
constexpr ScreenCorner toolIcon(int row) {
    return {toolButton(row).left + 2, toolButton(row).top + 3};
}
// The row under a point of the tool box's press area, from 1 (14: below the last button).
constexpr int toolRowAt(int y) {
    return (y - toolBox.top) / toolButtonPitch + 1;
}

// The palette strip: a frame round 8 columns of 32 swatches, colour 0 at the top of the left
// column. The swatches also take the presses.
inline constexpr ScreenRect paletteFrame{278, 0, 319, 129};
inline constexpr ScreenRect swatches{279, 1, 318, 128};
inline constexpr int swatchWidth = 5;
inline constexpr int swatchHeight = 4;
inline constexpr int swatchesPerColumn = 32;

constexpr ScreenRect swatch(int colour) {
    const int left = swatches.left + swatchWidth * (colour / swatchesPerColumn);
    const int top = swatches.top + swatchHeight * (colour % swatchesPerColumn);
    return {left, top, left + swatchWidth - 1, top + swatchHeight - 1};
}
// The colour of the swatch under a point of the swatches.
constexpr int colourAt(int x, int y) {
    return ((x - swatches.left) / swatchWidth) * swatchesPerColumn +
           (y - swatches.top) / swatchHeight;
}

// The current colour panel: a raised panel holding a pressed well, the swatch of the current
// colour inside the well, and its number, whose room is cleared to the face before a new one.
inline constexpr ScreenRect colourPanel{278, 130, 319, 153};
inline constexpr ScreenRect colourWell{281, 135, 299, 149};
inline constexpr ScreenRect currentColourSwatch{282, 136, 298, 148};
inline constexpr ScreenRect currentColourNumber{302, 138, 318, 146};

// PALET and INFO: panels with a label, which a pressed panel shows one row lower.
struct SidePanelPlace {
    std::string_view text;
    ScreenRect drawn;
    ScreenRect press;
    ScreenCorner label;
};
// A press counts inside the panels' bevels only.
inline constexpr SidePanelPlace paletPanel{
    "PALET", {278, 154, 319, 167}, {279, 155, 318, 166}, {283, 158}};
inline constexpr SidePanelPlace infoPanel{
    "INFO", {278, 168, 319, 181}, {279, 169, 318, 180}, {287, 172}};

// The menu bar along the bottom. Its titles take presses from the row below the bar's top.
inline constexpr ScreenRect menuBar{0, 190, 319, 199};
inline constexpr ScreenRect menuTitlesPress{0, 191, 319, 199};

// A title of the menu bar and the top-left corner of the menu it opens.
struct MenuTitle {
    TextButton button;
    ScreenCorner menu;
};
// Below the bar's top row, the press areas keep to their buttons' edges only for FILE: DRAW and
// TOOLS leave out their last column, EDIT its first and its last two, OPTIONS its first and last.
inline constexpr MenuTitle fileTitle{{"FILE", {0, 190, 30, 199}, {0, 191, 30, 199}}, {10, 153}};
inline constexpr MenuTitle drawTitle{{"DRAW", {31, 190, 61, 199}, {31, 191, 60, 199}}, {40, 129}};
inline constexpr MenuTitle toolsTitle{{"TOOLS", {62, 190, 98, 199}, {62, 191, 97, 199}}, {71, 145}};
inline constexpr MenuTitle editTitle{{"EDIT", {99, 190, 129, 199}, {100, 191, 127, 199}},
                                     {109, 153}};
inline constexpr MenuTitle optionsTitle{{"OPTIONS", {130, 190, 178, 199}, {131, 191, 177, 199}},
                                        {140, 153}};
inline constexpr std::array menuTitles{fileTitle, drawTitle, toolsTitle, editTitle, optionsTitle};
// DRAW's ROTATE SPRITE entry opens a menu of its own here.
inline constexpr ScreenCorner rotateMenu{135, 137};

// The grid cell under the pointer, as column, ":" and row.
inline constexpr ScreenCorner locationColumn{200, 192};
inline constexpr ScreenCorner locationColon{212, 192};
inline constexpr ScreenCorner locationRow{217, 192};
// "ONION" while the onion skin is on: right of the widest mouse location (three digits of row,
// to x 234) and left of "<".
inline constexpr ScreenCorner onionSkinState{240, 192};

// "NO COPY" while no recovery copy holds the unsaved work: a raised panel in the free room below
// the tool box and the INFO panel, its text in the middle.
inline constexpr ScreenRect noCopyNotice{258, 182, 319, 189};

// The sprite navigation, shown while a sprite file is loaded: "<", the box with the current
// sprite's number, whose digits end just left of spriteNumberEnd, and ">". A press on "<"
// counts one column further right than the button, on ">" inside its left edge.
inline constexpr TextButton previousButton{"<", {275, 190, 287, 199}, {276, 190, 288, 199}};
inline constexpr ScreenRect spriteNumberBox{288, 190, 306, 199};
inline constexpr ScreenCorner spriteNumberEnd{304, 192};
inline constexpr TextButton nextButton{">", {307, 190, 319, 199}, {308, 190, 319, 199}};

}  // namespace editing_screen
