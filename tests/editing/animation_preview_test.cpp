#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// Colour 0 (transparent) in the left quarter and on the top row, 100 + n elsewhere.
int quarterClear(int n, int x, int y) {
    return x * 4 < spriteTable[n].width || y == 0 ? 0 : 100 + n;
}

// What the TEST SPRITE view paints behind its copies of a w × h sprite, at a screen pixel.
int testBackground(int x, int y, int w, int h) {
    const int tileX = x - x % (2 * w), tileY = y - y % (2 * h);
    const bool onTile = x - tileX < w && y - tileY < h && tileX <= 319 - w && tileY <= 199 - h;
    return onTile ? (tileX / h + tileY) % 255 : 0;
}

struct StagePlace {
    int x, y, scale;
};

// Whether the stage shows sprite n centred on it at the scale over the test backgrounds of a
// largest × largest sprite. The stage is the frame's size at the scale, cut to `shownWidth`
// columns and `shownHeight` rows.
::testing::AssertionResult stageShows(StagePlace stage, int shownWidth, int shownHeight, int n,
                                      int largestWidth, int largestHeight) {
    const SpriteImage& sprite = spriteTable[n];
    const int s = stage.scale;
    const int left = stage.x + (shownWidth - sprite.width * s) / 2;
    const int top = stage.y + (shownHeight - sprite.height * s) / 2;
    for (int y = stage.y; y < stage.y + shownHeight; ++y) {
        for (int x = stage.x; x < stage.x + shownWidth; ++x) {
            const int column = (x - left) / s, row = (y - top) / s;
            const bool onSprite =
                x >= left && y >= top && column < sprite.width && row < sprite.height;
            const int ink = onSprite ? pixelOf(sprite, column, row) : 0;
            const int expected = ink != 0 ? ink : testBackground(x, y, largestWidth, largestHeight);
            if (screenPixel(x, y) != expected) {
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") " << screenPixel(x, y) << " instead of "
                       << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The box as DrawFrame draws it raised: light left edge, dark right edge.
::testing::AssertionResult boxFramed(int x, int y, int w, int h) {
    const int middle = y + h / 2;
    if (screenPixel(x, middle) != 15 || screenPixel(x + w, middle) != 18 ||
        screenPixel(x + w / 2, y) != 15 || screenPixel(x + w / 2, y + h) != 18) {
        return ::testing::AssertionFailure() << "no frame at " << x << ", " << y;
    }
    if (x > 0 && screenPixel(x - 1, middle) == 7)
        return ::testing::AssertionFailure() << "the face goes on left of " << x;
    return ::testing::AssertionSuccess();
}

constexpr int titleY = 4;  // the title's text below the box's top edge

TEST(AnimationPreview, ShowsTheFramesAtOneTwoAndFourTimesTheirSizeWhereTheyFit) {
    const struct {
        const char* name;
        int w, h;
        int boxX, boxY, boxW, boxH;
        std::vector<StagePlace> stages;
    } cases[] = {
        {"16 x 16", 16, 16, 94, 57, 130, 84, {{99, 97, 1}, {119, 89, 2}, {155, 73, 4}}},
        {"40 x 40", 40, 40, 10, 9, 298, 180, {{15, 85, 1}, {59, 65, 2}, {143, 25, 4}}},
        {"64 x 64: no room for 4 times", 64, 64, 56, 25, 206, 148, {{61, 73, 1}, {129, 41, 2}}},
        {"1 x 1, in the smallest box",
         1,
         1,
         99,
         87,
         120,
         24,
         {{152, 104, 1}, {157, 104, 2}, {163, 103, 4}}},
        {"300 x 20 from a file: true size only", 300, 20, 4, 79, 310, 40, {{9, 95, 1}}},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        loadedSprites(scenario.host, {{c.w, c.h}}, quarterClear);
        scenario.host.type("a").wait(5).then([&] {
            EXPECT_TRUE(boxFramed(c.boxX, c.boxY, c.boxW, c.boxH)) << c.name;
            EXPECT_TRUE(textDrawnAt("ANIMATION", c.boxX + 8, c.boxY + titleY, 0)) << c.name;
            EXPECT_TRUE(textDrawnAt("8 FPS", c.boxX + c.boxW - 37, c.boxY + titleY, 0)) << c.name;
            for (const StagePlace& stage : c.stages) {
                EXPECT_TRUE(stageShows(stage, c.w * stage.scale, c.h * stage.scale, 1, c.w, c.h))
                    << c.name << ", " << stage.scale << " times";
            }
            const StagePlace& last = c.stages.back();
            EXPECT_EQ(screenPixel(last.x + c.w * last.scale, last.y), 7)
                << c.name << ": the box's face beyond the last stage";
        });
        scenario.run();
    }
}

TEST(AnimationPreview, FramesLargerThanTheScreenAreCutAtTheirMiddle) {
    EditorScenario scenario;
    loadedSprites(scenario.host, {{8192, 1}}, [](int, int x, int) { return 1 + x % 200; });
    scenario.host.type("a").wait(5).then([] {
        EXPECT_TRUE(boxFramed(0, 89, 319, 21));
        EXPECT_TRUE(stageShows({5, 105, 1}, 309, 1, 1, 8192, 1));
        EXPECT_EQ(screenPixel(5, 105), 1 + (8192 - 309) / 2 % 200);
    });
    scenario.run();
}

// Runs the look at every poll of the next `polls`.
void everyPoll(ScriptedHost& host, int polls, const std::function<void()>& look) {
    for (int i = 0; i < polls; ++i) host.after(1).then(look);
}

// The frame the 16 × 16 layout shows, told by its colour at a pixel of the 4 times stage that
// every frame of these tests covers with ink (100 + n); 0 for none.
int frameShown() {
    const int colour = screenPixel(187, 105);
    return colour > 100 && colour <= 120 ? colour - 100 : 0;
}

TEST(AnimationPreview, FramesOfDifferentSizesAreCentredOnTheSamePoint) {
    EditorScenario scenario;
    loadedSprites(scenario.host, {{16, 16}, {8, 4}, {16, 8}, {3, 16}}, quarterClear);
    std::vector<bool> checked(5, false);
    scenario.host.type("a");
    everyPoll(scenario.host, 300, [&] {
        const int n = frameShown();
        if (n == 0 || checked[n]) return;
        checked[n] = true;
        // The stages are those of the largest width and height, 16 × 16.
        for (const StagePlace stage : {StagePlace{99, 97, 1}, {119, 89, 2}, {155, 73, 4}}) {
            EXPECT_TRUE(stageShows(stage, 16 * stage.scale, 16 * stage.scale, n, 16, 16))
                << "frame " << n << ", " << stage.scale << " times";
        }
    });
    scenario.run();
    EXPECT_EQ(checked, (std::vector<bool>{false, true, true, true, true}));
}

// Which frame showed at each retrace tick of the run.
struct Showing {
    long tick;
    int frame;
};

// The ticks at which the shown frame changed, and the frames in the order they came.
struct Changes {
    std::vector<long> ticks;
    std::vector<int> frames;
};
Changes changesOf(const std::vector<Showing>& seen) {
    Changes changes;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].frame == seen[i - 1].frame) continue;
        changes.ticks.push_back(seen[i].tick);
        changes.frames.push_back(seen[i].frame);
    }
    return changes;
}

ScriptedHost& watchFrames(EditorScenario& scenario, int polls, std::vector<Showing>& seen) {
    everyPoll(scenario.host, polls, [&] { seen.push_back({scenario.host.ticks(), frameShown()}); });
    return scenario.host;
}

TEST(AnimationPreview, PlaysTheSpritesOfTheFileInOrderEightFramesASecond) {
    EditorScenario scenario;
    loadedSprites(scenario.host, {{16, 16}, {16, 16}, {16, 16}}, quarterClear);
    std::vector<Showing> seen;
    scenario.host.keyDown(ScanCodeOfCharacter('a'), 'a');
    watchFrames(scenario, 700, seen);
    scenario.run();
    // The first frame shows from the tick the preview opened.
    std::erase_if(seen, [](const Showing& showing) { return showing.frame == 0; });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().frame, 1);
    const long opened = seen.front().tick;
    const Changes changes = changesOf(seen);
    ASSERT_GE(changes.frames.size(), 20u);
    for (std::size_t k = 0; k < changes.frames.size(); ++k) {
        EXPECT_EQ(changes.frames[k], static_cast<int>((k + 1) % 3) + 1) << "change " << k;
        // The (k + 1)-th change is due 70 / 8 retraces after the one before it.
        const double due = static_cast<double>(opened) + static_cast<double>(k + 1) * 70.0 / 8;
        EXPECT_NEAR(static_cast<double>(changes.ticks[k]), due, 1.5) << "change " << k;
    }
}

TEST(AnimationPreview, WithoutALoadedFileOnlySpriteOnePlays) {
    EditorScenario scenario;
    loadedSprites(scenario.host, {{16, 16}, {16, 16}, {16, 16}}, quarterClear);
    scenario.host.then([] { editor.fileLoaded = false; });
    std::vector<Showing> seen;
    scenario.host.type("a");
    watchFrames(scenario, 400, seen);
    scenario.run();
    ASSERT_FALSE(seen.empty());
    for (const Showing& showing : seen) ASSERT_EQ(showing.frame, 1) << "tick " << showing.tick;
}

int inkOf(const std::string& text) {
    int ink = 0;
    for (unsigned char c : text) {
        for (int r = 0; r < 6; ++r) ink += std::popcount(testGlyphs()[c * 6 + r]);
    }
    return ink;
}

// The colour-0 pixels of the title bar right of "ANIMATION": only the rate's own ink, nothing
// left of the number before.
int titleInkRightOfName() {
    int ink = 0;
    for (int y = 57 + 2; y < 57 + 11; ++y) {
        for (int x = 94 + 8 + 9 * 6; x < 94 + 130 - 1; ++x) ink += screenPixel(x, y) == 0;
    }
    return ink;
}

TEST(AnimationPreview, PlusAndMinusChangeTheRateFromOneToThirtyFive) {
    const struct {
        std::string keys;
        std::string shown;
        double ticksPerFrame;
    } cases[] = {
        {"++++", "12 FPS", 70.0 / 12},
        {"+++-", "10 FPS", 7},
        {"----------", "1 FPS", 70},
        {std::string(40, '+'), "35 FPS", 2},
    };
    for (const auto& c : cases) {
        EditorScenario scenario(4);
        loadedSprites(scenario.host, {{16, 16}, {16, 16}, {16, 16}}, quarterClear);
        scenario.host.type("a").type(c.keys);
        bool titleRight = false;
        int titleInk = 0;
        scenario.host.then([&] {
            titleRight = textDrawnAt(c.shown, 94 + 130 - 7 - 6 * static_cast<int>(c.shown.size()),
                                     57 + titleY, 0);
            titleInk = titleInkRightOfName();
        });
        std::vector<Showing> seen;
        watchFrames(scenario, c.ticksPerFrame > 10 ? 1500 : 300, seen);
        scenario.run();
        EXPECT_TRUE(titleRight) << c.shown;
        EXPECT_EQ(titleInk, inkOf(c.shown)) << c.shown;
        const Changes changes = changesOf(seen);
        ASSERT_GE(changes.ticks.size(), 4u) << c.shown;
        const double perFrame = static_cast<double>(changes.ticks.back() - changes.ticks.front()) /
                                static_cast<double>(changes.ticks.size() - 1);
        EXPECT_NEAR(perFrame, c.ticksPerFrame, 0.5) << c.shown;
    }
}

// A new rate takes the frames on from the one shown: the next frame after "+" or "-" is the one
// after it, at the new rate's interval, never a jump to where the new rate would have been had it
// played from the start.
TEST(AnimationPreview, ARateChangeGoesOnFromTheFrameShown) {
    for (const char* key : {"+", "-"}) {
        EditorScenario scenario(4);
        loadedSprites(scenario.host, {{16, 16}, {16, 16}, {16, 16}, {16, 16}, {16, 16}},
                      quarterClear);
        std::vector<Showing> seen;
        long changedAt = 0;
        scenario.host.type("a");
        watchFrames(scenario, 1200, seen).then([&] { changedAt = scenario.host.ticks(); });
        scenario.host.type(key);
        watchFrames(scenario, 1200, seen);
        scenario.run();
        const Changes changes = changesOf(seen);
        ASSERT_GE(changes.frames.size(), 10u) << key;
        for (std::size_t k = 1; k < changes.frames.size(); ++k) {
            EXPECT_EQ(changes.frames[k], changes.frames[k - 1] % 5 + 1)
                << key << ": change " << k << " at tick " << changes.ticks[k];
        }
        const double ticksPerFrame = 70.0 / (key[0] == '+' ? 9 : 7);
        const auto next = std::find_if(changes.ticks.begin(), changes.ticks.end(),
                                       [&](long tick) { return tick > changedAt; });
        ASSERT_NE(next, changes.ticks.end()) << key;
        EXPECT_LE(static_cast<double>(*next - changedAt), ticksPerFrame + 1.5) << key;
    }
}

TEST(AnimationPreview, TheKeyOrClickThatEndsItIsUsedUpAndNoSpriteChanges) {
    const struct {
        const char* name;
        std::function<void(ScriptedHost&)> end;
    } ends[] = {
        // "c" would fill the sprite with the current colour.
        {"key c", [](ScriptedHost& h) { h.type("c"); }},
        // The pointer is over the grid with PENCIL: a click there would paint.
        {"left click over the grid", [](ScriptedHost& h) { h.press().wait(3).release(); }},
        {"right click", [](ScriptedHost& h) { h.press(2).wait(3).release(); }},
    };
    for (const auto& e : ends) {
        EditorScenario scenario;
        loadedSprites(scenario.host, {{16, 16}, {16, 16}, {8, 4}}, quarterClear);
        SpriteTable before;
        scenario.host.moveTo(3, 3).then([&] { before = spriteTable; });
        scenario.host.type("a").wait(60);
        e.end(scenario.host);
        scenario.host.wait(40);
        scenario.run();
        for (int n = 1; n <= spriteSlots; ++n) {
            EXPECT_TRUE(sameImage(spriteTable[n], before[n])) << e.name << ", sprite " << n;
        }
        EXPECT_EQ(undoStepCount(), 0u) << e.name;
        EXPECT_EQ(screenPixel(278, 154), 15) << e.name << ": the editing screen is back";
        EXPECT_EQ(screenPixel(3, 3), 0) << e.name << ": the grid shows sprite 1 again";
        EXPECT_EQ(machine.mouse.hideCounter, 0) << e.name;
    }
}

}  // namespace
