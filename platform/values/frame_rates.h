#pragma once

// The rates, in frames a second, at which the animation preview plays the sprites of a file and
// at which pixmint-convert writes them as an animated GIF.
inline constexpr int startingFrameRate = 8;
inline constexpr int lowestFrameRate = 1;
inline constexpr int highestFrameRate = 35;  // a frame every second retrace
