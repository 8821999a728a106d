/*
 * Checks the colour registers of the emulated machine and the table of default VGA colours. The
 * first test writes registers and reads them back through the machine; the others look only at
 * DefaultVgaPalette and touch no register. Components run from 0 to 63 throughout, as 6 bits
 * allow.
 */
#include "platform/machine/colour_registers.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/values/vga_palette.h"
#include "tests/support/machine_test.h"

namespace {

using ColourRegisterTest = MachineTest;

TEST_F(ColourRegisterTest, KeepsTheLow6BitsOfEachComponent) {
    // Higher bits are dropped, not clamped: 69 becomes 5, 127 becomes 63 and 200 becomes 8.
    SetColorRegister(3, 64 + 5, 127, 200);
    EXPECT_EQ(GetColorRegister(3), (Rgb6{5, 63, 8}));
    SetColorRegister(255, 63, 0, 32);
    EXPECT_EQ(GetColorRegister(255), (Rgb6{63, 0, 32}));
    // The neighbour of the register just written must be unchanged.
    EXPECT_EQ(GetColorRegister(254), (Rgb6{0, 0, 0}));
}

struct DefaultColour {
    int index;
    Rgb6 colour;
};

// Found by GoogleTest through the argument's type, so a failing case is named by its register.
void PrintTo(const DefaultColour& c, std::ostream* out) {
    *out << "register " << c.index;
}

class DefaultPalette : public ::testing::TestWithParam<DefaultColour> {};

TEST_P(DefaultPalette, HoldsTheStandardVgaColour) {
    EXPECT_EQ(DefaultVgaPalette()[GetParam().index], GetParam().colour);
}

// Register 6 breaks the pattern of the others: its green is 21, not 42, which makes brown of dark
// yellow.
INSTANTIATE_TEST_SUITE_P(
    TextColours, DefaultPalette,
    ::testing::Values(DefaultColour{0, {0, 0, 0}}, DefaultColour{1, {0, 0, 42}},
                      DefaultColour{6, {42, 21, 0}}, DefaultColour{7, {42, 42, 42}},
                      DefaultColour{8, {21, 21, 21}}, DefaultColour{14, {63, 63, 21}},
                      DefaultColour{15, {63, 63, 63}}));

INSTANTIATE_TEST_SUITE_P(GreyRamp, DefaultPalette,
                         ::testing::Values(DefaultColour{16, {0, 0, 0}},
                                           DefaultColour{18, {8, 8, 8}},
                                           DefaultColour{24, {28, 28, 28}},
                                           DefaultColour{31, {63, 63, 63}}));

// Nine ramps of 24 registers fill 32 to 247. The highest component is 63 from 32, 28 from 104 and
// 16 from 176; within each such group of 72 the lowest component rises from ramp to ramp, as 0, 31
// and 45 do at 32, 56 and 80.
INSTANTIATE_TEST_SUITE_P(
    ColourRamps, DefaultPalette,
    ::testing::Values(DefaultColour{32, {0, 0, 63}}, DefaultColour{36, {63, 0, 63}},
                      DefaultColour{40, {63, 0, 0}}, DefaultColour{44, {63, 63, 0}},
                      DefaultColour{48, {0, 63, 0}}, DefaultColour{52, {0, 63, 63}},
                      DefaultColour{55, {0, 16, 63}}, DefaultColour{56, {31, 31, 63}},
                      DefaultColour{80, {45, 45, 63}}, DefaultColour{104, {0, 0, 28}},
                      DefaultColour{128, {14, 14, 28}}, DefaultColour{152, {20, 20, 28}},
                      DefaultColour{176, {0, 0, 16}}, DefaultColour{200, {8, 8, 16}},
                      DefaultColour{224, {11, 11, 16}}, DefaultColour{247, {11, 12, 16}}));

TEST(DefaultPaletteBlacks, Registers248To255AreBlack) {
    for (int index = 248; index < 256; ++index) {
        EXPECT_EQ(DefaultVgaPalette()[index], (Rgb6{0, 0, 0})) << index;
    }
}

}  // namespace
