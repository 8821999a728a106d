/*
 * Keeps the colour registers inside the global machine, wrapping an index to 0–255 instead of
 * rejecting it, and counts every write as a visible change for the hosts.
 */
#include "platform/machine/colour_registers.h"

void SetColorRegister(int index, int red, int green, int blue) {
    machine.colourRegisters[index & 0xFF] = {static_cast<std::uint8_t>(red & 0x3F),
                                             static_cast<std::uint8_t>(green & 0x3F),
                                             static_cast<std::uint8_t>(blue & 0x3F)};
    NoteScreenChange();
}

Rgb6 GetColorRegister(int index) {
    return machine.colourRegisters[index & 0xFF];
}

std::array<Rgb6, 256> GetColorRegisters() {
    return machine.colourRegisters;
}
