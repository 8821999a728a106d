#include "platform/scripted/scripted_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/colour_registers.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/machine/sound.h"
#include "platform/machine/timing.h"
#include "platform/pictures/screen_image.h"
#include "platform/system/errors.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_directory.h"

namespace {

using ScriptedHostTest = MachineTest;

// The poll on which the pointer first reads at the given column.
long pollWhenPointerReaches(ScriptedHost& host, int x) {
    long when = -1;
    host.run([&] {
        while (MouseState().x != x) {
        }
        when = host.polls();
        for (;;) MouseState();
    });
    return when;
}

TEST_F(ScriptedHostTest, AppliesEachStepAfterItsPolls) {
    ScriptedHost host(5);
    host.moveTo(10, 0).after(3).moveTo(20, 0).moveTo(30, 0);
    EXPECT_EQ(pollWhenPointerReaches(host, 30), 5 + 3 + 5);
}

TEST_F(ScriptedHostTest, AfterZeroAppliesTheStepAtTheFirstPoll) {
    ScriptedHost host;
    host.after(0).press();
    const auto buttons = host.evaluate([] { return MouseState().buttons; });
    EXPECT_EQ(buttons, 1);
}

TEST_F(ScriptedHostTest, EndsARunThatPollsForEverWhenTheStepsAreUsedUp) {
    // A program that waits on the retrace never counts as settled, so its steps come by their
    // polls alone.
    ScriptedHost host(4);
    host.type("ab");
    const auto code = host.run([] {
        for (;;) WaitVerticalRetrace();
    });
    EXPECT_FALSE(code);
    EXPECT_TRUE(host.ranOut());
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.polls(), 4 * 4 + 4);  // four steps, then as many polls again
}

TEST_F(ScriptedHostTest, AProgramWaitingForInputGetsTheNextStepAtOnce) {
    // As a window host sleeps until the user does something, a program with nothing to do gets
    // the next step without its polls.
    ScriptedHost host(100);
    host.moveTo(10, 0).moveTo(20, 0).moveTo(30, 0);
    std::vector<int> seen;
    host.run([&] {
        for (;;) {
            PollKey();
            if (const int x = MouseState().x; seen.empty() || seen.back() != x) seen.push_back(x);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_TRUE(host.ranOut());
    EXPECT_LT(host.polls(), 2 * 100) << "three steps of 100 polls, then 100 polls to the end";
}

TEST_F(ScriptedHostTest, HeldInputKeepsTheProgramPollingForItsSteps) {
    // A program that repeats something while a button or a key is held (here it draws) needs its
    // passes: the release comes after its polls, not when the program looks idle. One that only
    // looks at what is held computes nothing new until the release, which then comes as soon as
    // it has settled.
    const struct {
        const char* held;
        std::function<void(ScriptedHost&)> down, up;
        std::function<bool()> isDown;
    } cases[] = {
        {"button", [](ScriptedHost& h) { h.press(); }, [](ScriptedHost& h) { h.release(); },
         [] { return MouseState().buttons == 1; }},
        {"key", [](ScriptedHost& h) { h.keyDown(scan_code::left, 0); },
         [](ScriptedHost& h) { h.keyUp(scan_code::left); },
         [] { return ReadScanCode() == scan_code::left; }},
    };
    for (const auto& c : cases) {
        for (const bool draws : {true, false}) {
            ResetMachine();
            ScriptedHost host(4);
            c.down(host);
            host.wait(200);
            c.up(host);
            long passesHeld = 0;
            host.run([&] {
                for (;;) {
                    PollKey();
                    if (!c.isDown()) continue;
                    ++passesHeld;
                    if (draws) SetPixel(0, 0, static_cast<int>(passesHeld % 256));
                }
            });
            if (draws) {
                // Two polls a pass over the 200 polls of the hold.
                EXPECT_GE(passesHeld, 100) << c.held;
                EXPECT_LE(passesHeld, 104) << c.held;
            } else {
                EXPECT_LE(passesHeld, 10) << c.held << " only looked at";
            }
        }
    }
}

TEST_F(ScriptedHostTest, ClockMovesByARetraceTickPerWaitAndByWhatStepsPass) {
    ScriptedHost host(1);
    host.passTime(10'000).wait(100);
    const auto elapsed = host.evaluate([] {
        const std::int64_t before = ElapsedMilliseconds();
        for (int tick = 0; tick < 70; ++tick) WaitVerticalRetrace();
        return ElapsedMilliseconds() - before;
    });
    // 70 ticks are one second; the step passed 10 s during them.
    EXPECT_EQ(elapsed, 11'000);
}

TEST_F(ScriptedHostTest, EvaluateGivesTheResultOrNothingWhenTheStepsRanOut) {
    ScriptedHost host;
    host.type("k");
    EXPECT_EQ(host.evaluate([] { return GetKey(); }), "k");
    EXPECT_FALSE(host.ranOut());
    EXPECT_EQ(host.evaluate([] { return GetKey(); }), std::nullopt);
    EXPECT_TRUE(host.ranOut());
}

TEST_F(ScriptedHostTest, RunGivesTheExitCodeOfAnEndedProgram) {
    ScriptedHost host;
    EXPECT_EQ(host.run([] { EndProgram(3); }), 3);
    EXPECT_FALSE(host.ranOut());
}

TEST_F(ScriptedHostTest, CountsRetraceTicksAndRecordsSounds) {
    ScriptedHost host;
    host.wait(100);
    host.run([] {
        for (int i = 0; i < 70; ++i) WaitVerticalRetrace();
        Tone(750, 0.2f);
        Beep();
    });
    EXPECT_EQ(host.ticks(), 70);
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_DOUBLE_EQ(host.tones()[0].hertz, 750);
    EXPECT_NEAR(host.tones()[0].seconds, 0.011, 0.0005);
    EXPECT_EQ(host.beeps(), 1);
}

TEST_F(ScriptedHostTest, ThenRunsItsActionAtItsPlaceInTheScript) {
    ScriptedHost host;
    int seenX = -1;
    host.moveTo(42, 7).then([&] { seenX = machine.mouse.x; });
    host.run([] {
        for (;;) MouseState();
    });
    EXPECT_EQ(seenX, 42);
}

TEST_F(ScriptedHostTest, TypedTextEntersTheBufferWithScanCodes) {
    ScriptedHost host;
    host.type("A1\r");
    host.run([] {
        for (;;) ReadScanCode();
    });
    ASSERT_EQ(machine.keys.size(), 3);
    const BufferedKey a = machine.keys.pop(), one = machine.keys.pop(), enter = machine.keys.pop();
    EXPECT_EQ(a.character, 'A');
    EXPECT_EQ(a.scanCode, 30);
    EXPECT_EQ(one.character, '1');
    EXPECT_EQ(one.scanCode, 2);
    EXPECT_EQ(enter.character, '\r');
    EXPECT_EQ(enter.scanCode, 28);
    EXPECT_EQ(machine.lastScanCode, 28 + 128);
}

TEST_F(ScriptedHostTest, CtrlAndAltSetTheirFlagsWithoutEnteringTheBuffer) {
    ScriptedHost host;
    host.keyDown(scan_code::ctrl, 0).keyDown(scan_code::alt, 0);
    host.run([] {
        for (;;) KeyboardFlags();
    });
    EXPECT_EQ(machine.shiftBits, 4 | 8);
    EXPECT_TRUE(machine.keys.empty());
}

TEST_F(ScriptedHostTest, AScreenshotShowsTheScreenThroughTheColourRegisters) {
    TempDirectory directory;
    SetDisplayMode(DisplayMode::graphics);
    SetColorRegister(5, 63, 0, 21);
    FillRect(10, 20, 1, 1, 5);
    ScriptedHost host;
    host.screenshot("screen.png");
    const RgbImage image = ReadPng("screen.png");
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    const std::size_t at = (20 * 320 + 10) * 3;
    EXPECT_EQ(image.rgb[at], 255);
    EXPECT_EQ(image.rgb[at + 1], 0);
    EXPECT_EQ(image.rgb[at + 2], 85);
    EXPECT_EQ(image.rgb[at + 3], 0);  // the next pixel, colour 0: black
}

TEST_F(ScriptedHostTest, AHostThatGoesAwayIsNoLongerInstalled) {
    {
        ScriptedHost host;
        host.run([] {});
    }
    EXPECT_THROW(CurrentHost(), PlatformError);
}

}  // namespace
