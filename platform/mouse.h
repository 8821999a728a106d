#pragma once

// The mouse driver: presence, pointer visibility, position in screen pixels and buttons
// (bit 0 left, bit 1 right, bit 2 middle).

struct MouseReading {
    int x = 0;
    int y = 0;
    int buttons = 0;
};

// Resets the driver: pointer hidden (counter −1), at the centre of the screen. Without a mouse
// the program ends here with "ERROR: Mouse not installed." on the text screen and exit code 1.
void MouseReset();

// Hide and show nest: the pointer shows only while the counter is 0, and show never raises it
// above 0.
void MouseShow();
void MouseHide();

MouseReading MouseState();
void MouseSetPosition(int x, int y);
