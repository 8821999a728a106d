#pragma once

#include <cstdint>

// The PC keyboard's set-1 make code of a key named by its USB HID usage (keyboard page), the
// numbering SDL's scan codes follow. Keys that send an E0 prefix give the byte after it, which is
// what the keyboard controller holds last. 0 for keys the PC keyboard does not have.
std::uint8_t Set1MakeCode(int usbUsage);
