#pragma once

#include "platform/machine/screen_rect.h"
#include "text13_2/frame.h"

// The places of the SPRITE INFORMATION dialog, both ends included; the dialog draws them and
// tests the pointer against them from here. The sprite's frame and its dimensions follow from
// the sprite's size.
namespace sprite_information_dialog {

inline constexpr ScreenRect panel{70, 30, 190, 150};
inline constexpr ScreenRect titleBar{71, 31, 189, 41};
inline constexpr ScreenCorner title{78, 34};

// The pressed frame round the sprite, w + 2 columns and h + 2 rows from here; the sprite fills
// its face.
inline constexpr ScreenCorner spriteFrame{75, 45};
constexpr ScreenRect spriteFrameOf(int w, int h) {
    return {spriteFrame.x, spriteFrame.y, spriteFrame.x + w + 1, spriteFrame.y + h + 1};
}

inline constexpr ScreenCorner memorySize{76, 125};

// A press counts inside the button's bevel and four rows further down, to row 150.
inline constexpr TextButton changeSizeButton{
    "CHANGE SIZE", {95, 137, 167, 146}, {96, 138, 166, 150}};

}  // namespace sprite_information_dialog
