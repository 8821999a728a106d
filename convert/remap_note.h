#pragma once

#include <ostream>
#include <string>

// The note that --remap leaves for an import: how many colours of the input were in use, how
// many of them had no exact register and took the nearest, and the largest colour error (the
// distance in 6-bit steps) with `worstPlace` saying where it was ("its index 5, now register 7").
void noteRemapping(std::ostream& notes, const std::string& name, int inUse, int inexact,
                   int worstDistance, const std::string& worstPlace);
