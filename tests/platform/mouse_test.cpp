/*
 * Checks the mouse calls against the state in machine.mouse and against what a ScriptedHost
 * reports. The pointer shows while hideCounter is 0 and is hidden below that, and positions are
 * pixels of a 320 by 200 screen. Reset comes first where the counter matters, since it sets the
 * starting value of -1.
 */
#include "platform/machine/mouse.h"

#include <gtest/gtest.h>

#include "platform/machine/graphics.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/machine_test.h"

namespace {

using MouseTest = GraphicsTest;

TEST_F(MouseTest, ResetHidesThePointerAndPutsItAtTheCentre) {
    // Starts from a shown pointer away from the centre, so that the reset has something to change.
    machine.mouse.hideCounter = 0;
    machine.mouse.x = 3;
    ScriptedHost host;
    host.run([] { MouseReset(); });
    EXPECT_EQ(machine.mouse.hideCounter, -1);
    EXPECT_EQ(machine.mouse.x, 160);
    EXPECT_EQ(machine.mouse.y, 100);
}

TEST_F(MouseTest, HideAndShowNestAndShowNeverRaisesTheCounterAbove0) {
    ScriptedHost host;
    host.run([] { MouseReset(); });
    MouseShow();
    ASSERT_EQ(machine.mouse.hideCounter, 0);
    struct Call {
        void (*call)();
        int counter;
    };
    // The second show at 0 is not saved up: the hide after it goes straight to -1, so one hide is
    // enough however many shows came before.
    const Call sequence[] = {{MouseHide, -1}, {MouseHide, -2}, {MouseShow, -1},
                             {MouseShow, 0},  {MouseShow, 0},  {MouseHide, -1}};
    for (const Call& step : sequence) {
        step.call();
        EXPECT_EQ(machine.mouse.hideCounter, step.counter);
    }
}

TEST_F(MouseTest, SetPositionIsWhatTheNextReadingGives) {
    ScriptedHost host;
    const auto reading = host.evaluate([] {
        MouseSetPosition(100, 50);
        return MouseState();
    });
    // Stops here when the program gave no result, before the reading is dereferenced.
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->x, 100);
    EXPECT_EQ(reading->y, 50);
    // The host's own pointer has to be moved once as well, to the same place.
    EXPECT_EQ(host.warps(), (std::vector<std::pair<int, int>>{{100, 50}}));
}

TEST_F(MouseTest, ReadingsGivePixelsOfTheScreenAndTheButtonBits) {
    ScriptedHost host;
    // Button 1 and button 4 are bits, so the readings go 1, 1 | 4 = 5, then 4. The last move lies
    // outside the screen and is clamped from (400, -5) to (319, 0).
    host.moveTo(319, 199).press(1).press(4).release(1).moveTo(400, -5);
    std::vector<MouseReading> readings;
    host.run([&] {
        for (;;) {
            const MouseReading r = MouseState();
            // Stores changes only, so readings[0] is the state before the script and each later
            // index matches one script step.
            if (readings.empty() || r.x != readings.back().x || r.y != readings.back().y ||
                r.buttons != readings.back().buttons) {
                readings.push_back(r);
            }
        }
    });
    ASSERT_EQ(readings.size(), 6u);
    EXPECT_EQ(readings[1].x, 319);
    EXPECT_EQ(readings[1].y, 199);
    EXPECT_EQ(readings[2].buttons, 1);
    EXPECT_EQ(readings[3].buttons, 5);
    EXPECT_EQ(readings[4].buttons, 4);
    EXPECT_EQ(readings[5].x, 319);
    EXPECT_EQ(readings[5].y, 0);
}

TEST_F(MouseTest, WithoutAMouseResetEndsTheProgramOnTheTextScreenWithCode1) {
    ScriptedHost host;
    host.noMouse();
    bool returned = false;
    const auto code = host.run([&] {
        MouseReset();
        // Reached only if MouseReset comes back; it ends the program instead, and run hands over
        // the exit code.
        returned = true;
    });
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(returned);
    EXPECT_EQ(machine.mode, DisplayMode::text);
    EXPECT_EQ(TextRow(1), "ERROR: Mouse not installed.");
    EXPECT_EQ(TextRow(2), "");
    EXPECT_EQ(machine.cursor.row, 1);  // no line break after the message
    // The message has 27 characters and columns count from 1, so the cursor rests at 28.
    EXPECT_EQ(machine.cursor.column, 28);
}

}  // namespace
