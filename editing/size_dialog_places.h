#pragma once

#include "platform/machine/screen_rect.h"
#include "text13_2/frame.h"

// The places of the SET SPRITE SIZE and STRETCH SPRITE dialogs, both ends included; the dialogs
// draw them and test the pointer against them from here.
namespace size_dialog {

inline constexpr ScreenRect panel{70, 30, 199, 154};
inline constexpr ScreenRect titleBar{71, 31, 198, 40};
inline constexpr ScreenCorner setSizeTitle{90, 33};
inline constexpr ScreenCorner stretchTitle{93, 33};

// The 64 × 64 pick area, inside a pressed frame: the sprite's top-left pixel is its top-left
// pixel, and a press on a point of it makes that point the new bottom-right corner.
inline constexpr ScreenRect pickFrame{74, 44, 139, 109};
inline constexpr ScreenRect pickArea{75, 45, 138, 108};

inline constexpr ScreenCorner heightLabel{146, 60};
inline constexpr ScreenCorner widthLabel{150, 85};
inline constexpr ScreenCorner heightNumber{160, 68};
inline constexpr ScreenCorner widthNumber{160, 93};

// A press counts inside the buttons' bevels only.
inline constexpr TextButton okButton{"  OK  ", {86, 137, 128, 146}, {87, 138, 127, 145}};
inline constexpr TextButton cancelButton{"CANCEL", {140, 137, 182, 146}, {141, 138, 181, 145}};

}  // namespace size_dialog
