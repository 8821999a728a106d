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

// Shows the pointer whatever hides are still outstanding, as a reset would but without reading
// the mouse or moving the pointer: for a program that gave up a command half-way.
void MouseShowAgain();

MouseReading MouseState();
void MouseSetPosition(int x, int y);
