#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

// A test that starts from a machine in its power-on state.
class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetMachine(); }
};

// A test that starts on a cleared graphics screen with the default colours.
class GraphicsTest : public MachineTest {
  protected:
    void SetUp() override;
};

struct Pixel {
    int x = 0;
    int y = 0;
    auto operator<=>(const Pixel&) const = default;
};

// Prints as (x, y) in test failures.
void PrintTo(const Pixel& pixel, std::ostream* out);

using ScreenPixels = decltype(Machine::framebuffer);

// The pixels of the graphics screen (or of a copy of it) that hold the colour, row by row from
// the top.
std::vector<Pixel> PixelsOfColour(int colour);
std::vector<Pixel> PixelsOfColour(const ScreenPixels& screen, int colour);

// Whether every pixel of the rectangle from (left, top) to (right, bottom), both included, holds
// the colour.
bool AreaIs(int left, int top, int right, int bottom, int colour);

// Row r (from 1) of the text screen without its trailing blanks.
std::string TextRow(int row);
