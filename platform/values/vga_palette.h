#pragma once

#include <array>

#include "platform/values/rgb6.h"

// The colours a switch to the graphics mode loads: the sixteen text colours, a grey ramp, nine
// colour wheels of falling intensity and saturation, and eight blacks.
const std::array<Rgb6, 256>& DefaultVgaPalette();
