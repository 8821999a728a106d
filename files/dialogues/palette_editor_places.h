#pragma once

#include "platform/machine/screen_rect.h"
#include "text13_2/frame.h"

// The places of the PALETTE COLOR dialog, both ends included; the dialog draws them and tests
// the pointer against them from here.
namespace palette_colour_dialog {

inline constexpr ScreenRect panel{70, 30, 190, 150};
inline constexpr ScreenRect titleBar{71, 31, 189, 41};
inline constexpr ScreenCorner title{80, 33};

// A pressed heading over the sliders, which takes no presses.
inline constexpr TextButton heading{"RED GREEN BLUE", {86, 45, 176, 54}, {}};

// The top-left corners of the three sliders' tracks, and their length in rows.
inline constexpr ScreenCorner redTrack{95, 59};
inline constexpr ScreenCorner greenTrack{127, 59};
inline constexpr ScreenCorner blueTrack{159, 59};
inline constexpr int trackLength = 64;

// A press counts inside the buttons' bevels only.
inline constexpr TextButton okButton{"  OK  ", {86, 137, 128, 146}, {87, 138, 127, 145}};
inline constexpr TextButton cancelButton{"CANCEL", {140, 137, 182, 146}, {141, 138, 181, 145}};
// RAMP, below the sliders and above OK and CANCEL, in the middle of the panel.
inline constexpr TextButton rampButton{"RAMP", {115, 127, 145, 136}, {116, 128, 144, 135}};

}  // namespace palette_colour_dialog
