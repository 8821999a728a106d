#include <gtest/gtest.h>

#include <functional>

#include "editing/rotate_mirror.h"
#include "editing/scroll.h"
#include "editor/editor.h"
#include "platform/keyboard.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor_scenario.h"

namespace {

// The sprite as the command alone leaves it, called directly on the same start.
SpriteImage afterCall(const SpriteImage& start, const std::function<void()>& command) {
    makeCurrent(start);
    command();
    return currentSpriteImage();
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

TEST(ToolBoxCommands, ShiftWithAnArrowScrollsInEveryPassWhileHeld) {
    EditorScenario scenario;
    const SpriteImage start = randomSprite(12, 12, 1);
    scenario.host.then([&] { makeCurrent(start); });
    scenario.host.moveTo(200, 150).shift(true).keyDown(scan_code::left, 0).wait(20);
    scenario.host.keyUp(scan_code::left).shift(false);
    scenario.run();
    const SpriteImage result = spriteTable[1];
    int passes = 0;
    SpriteImage expected = start;
    while (passes < 40 && !sameImage(result, expected)) {
        expected = afterCall(expected, [] { scrollPixels(-1, 0); });
        ++passes;
    }
    EXPECT_GE(passes, 2) << "held over several passes";
    EXPECT_LT(passes, 40) << "the result is the sprite scrolled left some number of times";
}

}  // namespace
