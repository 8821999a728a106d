/*
 * Plays scripted keys through a host while the code under test polls the keyboard. Three tests
 * poll in a loop without an exit, so host.run has to end it, and they collect results in a vector
 * outside the lambda.
 */
#include "text13_2/keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/machine_test.h"

namespace {

using KeysTest = MachineTest;

TEST_F(KeysTest, ReadKeyCodeGivesCharacterCodesOrMinusTheScanCode) {
    ScriptedHost host;
    host.type("a").arrow(scan_code::up).arrow(scan_code::down).enter().type(" ").escape();
    std::vector<int> codes;
    host.run([&] {
        // This poll comes before a scripted key has arrived and gives the leading 0 of the
        // expected list; the loop then drops zeros.
        codes.push_back(ReadKeyCode());
        for (;;) {
            if (const int code = ReadKeyCode()) codes.push_back(code);
        }
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 'a', -72, -80, 13, 32, 27}));
}

TEST_F(KeysTest, ReadKeyCodeTakesTheKeyOutOfTheBuffer) {
    PushKey('x', 45);
    ScriptedHost host;
    const auto codes = host.evaluate([] {
        const int first = ReadKeyCode();
        return std::vector<int>{first, ReadKeyCode()};
    });
    EXPECT_EQ(codes, (std::vector<int>{'x', 0}));
}

TEST_F(KeysTest, ShiftStateHasBit0Or1WhileEitherShiftKeyIsHeld) {
    ScriptedHost host;
    host.keyDown(scan_code::ctrl, 0)
        .shift(true)
        .shift(false)
        .keyDown(scan_code::rightShift, 0)
        .keyUp(scan_code::rightShift)
        .keyDown(scan_code::alt, 0)
        .arrow(scan_code::left);
    std::vector<bool> shifted;
    host.run([&] {
        for (;;) {
            const bool held = (ShiftState() & 3) != 0;
            // Recording only changes keeps the result independent of how often the loop polls.
            // Ctrl, Alt and the arrow leave bits 0 and 1 clear, so they add no entry.
            if (shifted.empty() || shifted.back() != held) shifted.push_back(held);
        }
    });
    EXPECT_EQ(shifted, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(KeysTest, ShiftStateShowsWhichShiftKeyIsHeld) {
    ScriptedHost host;
    host.keyDown(scan_code::rightShift, 0);
    std::vector<int> states;
    host.run([&] {
        for (;;) {
            const int state = ShiftState() & 3;
            if (states.empty() || states.back() != state) states.push_back(state);
        }
    });
    // Right Shift must read as 1; left Shift would be 2.
    EXPECT_EQ(states, (std::vector<int>{0, 1}));
}

}  // namespace
