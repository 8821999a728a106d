#include <gtest/gtest.h>

#include <functional>

#include "editing/rotate_mirror.h"
#include "editing/scroll.h"
#include "editor/core/editor.h"
#include "platform/machine/keyboard.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// The sprite as the command alone leaves it, called directly on the same start.
SpriteImage afterCall(const SpriteImage& start, const std::function<void()>& command) {
    makeCurrent(start);
    command();
    return currentSpriteImage();
}

// The whole sprite scrolled k pixels in the direction (dx, dy), round the edges, by the direct
// rule new(x, y) = old(x − k·dx, y − k·dy) rather than by the code under test.
SpriteImage scrolledBy(const SpriteImage& start, int dx, int dy, int k) {
    SpriteImage result = start;
    const int w = start.width, h = start.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            setPixelOf(result, x, y,
                       pixelOf(start, ((x - k * dx) % w + w) % w, ((y - k * dy) % h + h) % h));
        }
    }
    return result;
}

// How many one-pixel scrolls by (dx, dy) turn start into result, up to most; most + 1 when none
// of them does.
int timesScrolled(const SpriteImage& start, const SpriteImage& result, int dx, int dy, int most) {
    for (int times = 0; times <= most; ++times) {
        if (sameImage(result, scrolledBy(start, dx, dy, times))) return times;
    }
    return most + 1;
}

TEST(ToolBoxCommands, EachCommandRowRunsItsOperationOnce) {
    const struct {
        int row;
        std::function<void()> command;
    } rows[] = {
        {6, [] { rotateSprite(+1); }},     {7, [] { rotateSprite(-1); }},
        {8, [] { scrollPixels(0, -1); }},  {9, [] { scrollPixels(1, 0); }},
        {10, [] { scrollPixels(-1, 0); }}, {11, [] { scrollPixels(0, 1); }},
        {12, [] { mirrorColumns(); }},     {13, [] { mirrorRows(); }},
    };
    for (const auto& r : rows) {
        EditorScenario scenario;
        const SpriteImage start = randomSprite(16, 8, static_cast<unsigned>(r.row));
        scenario.host.then([&] { makeCurrent(start); });
        // Released before the scroll rows' repeat can come round again.
        scenario.host.moveTo(267, (r.row - 1) * 14 + 6).press().after(3).release();
        scenario.run();
        const SpriteImage result = spriteTable[1];
        EXPECT_TRUE(sameImage(result, afterCall(start, r.command))) << "row " << r.row;
        EXPECT_EQ(errorTones(scenario.host), 0) << "row " << r.row;
    }
}

// Either Shift key with each arrow scrolls at the press and again every 7 retraces while held,
// wherever the pointer is: a hold of t retraces gives 1 + t div 7 scrolls (one fewer when the
// release falls on the retrace of a step). The sprite's sides are primes larger than the scrolls
// of one hold, so that no count of scrolls comes back round to another.
TEST(ToolBoxCommands, EitherShiftWithAnArrowScrollsAtThePressAndEverySevenRetracesHeld) {
    const struct {
        std::uint8_t arrow;
        int dx, dy;
    } arrows[] = {{scan_code::left, -1, 0},
                  {scan_code::right, 1, 0},
                  {scan_code::up, 0, -1},
                  {scan_code::down, 0, 1}};
    for (const std::uint8_t shiftKey : {scan_code::leftShift, scan_code::rightShift}) {
        for (const auto& a : arrows) {
            for (const int x : {200, 10}) {
                SCOPED_TRACE(::testing::Message() << "Shift " << int(shiftKey) << ", arrow "
                                                  << int(a.arrow) << ", pointer at x " << x);
                EditorScenario scenario;
                const SpriteImage start = randomSprite(61, 59, a.arrow);
                long pressedAt = 0, releasedAt = 0;
                scenario.host.then([&] { makeCurrent(start); });
                scenario.host.moveTo(x, 150).keyDown(shiftKey, 0).then([&] {
                    pressedAt = scenario.host.ticks();
                });
                scenario.host.after(0).keyDown(a.arrow, 0).wait(60).then([&] {
                    releasedAt = scenario.host.ticks();
                });
                scenario.host.after(0).keyUp(a.arrow).keyUp(shiftKey);
                scenario.run();
                const long held = releasedAt - pressedAt;
                ASSERT_GT(held, 30);
                const int scrolls = timesScrolled(start, spriteTable[1], a.dx, a.dy, 58);
                EXPECT_LE(scrolls, 1 + held / 7) << "held " << held << " retraces";
                EXPECT_GE(scrolls, held / 7) << "held " << held << " retraces";
            }
        }
    }
}

TEST(ToolBoxCommands, AQuickShiftArrowTapScrollsOnce) {
    // The press and the release of the arrow reach the host together, over the grid and away
    // from it.
    for (const int x : {200, 10}) {
        EditorScenario scenario;
        const SpriteImage start = randomSprite(12, 12, 2);
        scenario.host.then([&] { makeCurrent(start); });
        scenario.host.moveTo(x, 10).shift(true).keyDown(scan_code::left, 0).after(0);
        scenario.host.keyUp(scan_code::left).wait(40).shift(false);
        scenario.run();
        EXPECT_EQ(timesScrolled(start, spriteTable[1], -1, 0, 5), 1) << "pointer at x " << x;
    }
}

// Up waits 5 retraces a step, the other three 5 before and 10 after; the first step always
// comes, each later one only while the button is still down after its 5 retraces. A hold of t
// retraces thus gives at most 1 + (t - 5) div the retraces of a step, at every phase of the
// release, and a click one step.
TEST(ToolBoxCommands, HoldingAScrollButtonRepeatsItAfterItsRetracesAndNotAfterTheRelease) {
    const struct {
        int row, dx, dy, retracesPerStep;
    } rows[] = {{8, 0, -1, 5}, {9, 1, 0, 15}, {10, -1, 0, 15}, {11, 0, 1, 15}};
    for (const auto& r : rows) {
        for (int held = 0; held <= 80; held += 4) {
            SCOPED_TRACE(::testing::Message() << "row " << r.row << ", held " << held << " polls");
            EditorScenario scenario;
            const SpriteImage start = randomSprite(64, 64, static_cast<unsigned>(r.row));
            long pressedAt = 0, releasedAt = 0;
            scenario.host.then([&] { makeCurrent(start); });
            scenario.host.moveTo(267, (r.row - 1) * 14 + 6).then([&] {
                pressedAt = scenario.host.ticks();
            });
            scenario.host.after(0).press().after(held).then(
                [&] { releasedAt = scenario.host.ticks(); });
            scenario.host.after(0).release();
            scenario.run();
            const long ticks = releasedAt - pressedAt;
            const long due = ticks < 5 ? 1 : 1 + (ticks - 5) / r.retracesPerStep;
            const int scrolled = timesScrolled(start, spriteTable[1], r.dx, r.dy, 63);
            EXPECT_LE(scrolled, due) << "held " << ticks << " retraces";
            EXPECT_GE(scrolled, due - 1) << "held " << ticks << " retraces";
            EXPECT_GE(scrolled, 1) << "a click";
        }
    }
}
}  // namespace
