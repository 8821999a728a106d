#pragma once

#include <array>

#include "platform/machine/machine.h"

// The 256 colour registers of the display, three 6-bit components each.

// Each component keeps its low 6 bits, as the DAC does.
void SetColorRegister(int index, int red, int green, int blue);
Rgb6 GetColorRegister(int index);

// All 256 registers at once, in register order.
std::array<Rgb6, 256> GetColorRegisters();
