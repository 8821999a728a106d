#pragma once

#include <array>

#include "platform/machine.h"

// The 256 colour registers of the display, three 6-bit components each.

// Each component keeps its low 6 bits, as the DAC does.
void SetColorRegister(int index, int red, int green, int blue);
Rgb6 GetColorRegister(int index);

// The colours a switch to the graphics mode loads: the sixteen text colours, a grey ramp, nine
// colour wheels of falling intensity and saturation, and eight blacks.
const std::array<Rgb6, 256>& DefaultVgaPalette();
