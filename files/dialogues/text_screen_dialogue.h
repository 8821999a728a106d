#pragma once

#include <functional>

// Runs a dialogue of the 80 × 25 text screen (LOAD, the save dialogue) and comes back to the
// editing screen: the graphics mode, the colour registers as they were before the dialogue (the
// switch to the graphics mode has reset them, and colours edited since the last palette file was
// read must not be lost), the screen redrawn, the mouse reset and its pointer shown.
//
// When an end request interrupts the dialogue, the graphics mode and the colours come back
// before the request goes on, so that whatever is asked next is asked on the editing screen.
void runOnTextScreen(const std::function<void()>& dialogue);
