/*
 * Checks the test view, which covers the screen with spaced copies of the sprite, and the ways to
 * leave it. The expected screen is computed from the tile rule and compared with the whole
 * framebuffer, either after run() when the script stops inside the view or from a callback when
 * more input follows. The tests for leaving type "c", which fills the sprite on the editing
 * screen, and so show whether the view used up the key or the event loop got it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "platform/machine/machine.h"
#include "tests/editing/dialog_script.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

constexpr int testSpriteEntry = 5;

// Colour 0 at the top-left pixel and on every other diagonal, so the tiles show through.
int striped(int x, int y) {
    // The other diagonals get odd colours from 201 to 239, above the tile colours of a 16 × 16
    // sprite, which reach 178.
    return (x + y) % 2 == 0 ? 0 : 200 + (x + y) % 40;
}

// The screen the view should show: tiles every 2w columns and 2h rows while they fit, the tile
// colour ((x div h) + y) mod 255 under the sprite's colour-0 pixels, colour 0 everywhere else.
std::vector<int> expectedView(int w, int h) {
    std::vector<int> screen(320 * 200, 0);
    for (int tileY = 0; tileY <= 199 - h; tileY += 2 * h) {
        // A tile must end before the last column, not on it. With w = 64 the limit is 255, so no
        // tile starts at 256 although it would just fill columns 256 to 319. Rows follow the same
        // rule with 199.
        for (int tileX = 0; tileX <= 319 - w; tileX += 2 * w) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int ink = striped(x, y);
                    screen[(tileY + y) * 320 + tileX + x] =
                        ink != 0 ? ink : (tileX / h + tileY) % 255;
                }
            }
        }
    }
    return screen;
}

std::vector<int> visibleScreen() {
    return {machine.framebuffer.begin(), machine.framebuffer.end()};
}

TEST(TestView, TilesTheScreenWithTheSpriteOverColouredRectangles) {
    const struct {
        int w, h;
        int tilesAcross, tilesDown;
    } cases[] = {{16, 16, 10, 6}, {64, 64, 2, 2}, {20, 10, 8, 10}, {1, 1, 160, 100}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        useSprite(scenario.host, c.w, c.h, striped);
        scenario.host.type("t");
        scenario.run();
        const std::string size = std::to_string(c.w) + " x " + std::to_string(c.h);
        EXPECT_EQ(visibleScreen(), expectedView(c.w, c.h)) << size;
        const int lastX = (c.tilesAcross - 1) * 2 * c.w, lastY = (c.tilesDown - 1) * 2 * c.h;
        // The sprite's top-left pixel is colour 0, so this reads the bare tile colour. For 1 × 1
        // the last tile is at (318, 198), and 516 mod 255 gives 6.
        EXPECT_EQ(screenPixel(lastX, lastY), (lastX / c.h + lastY) % 255) << size;
        // One step further there is no tile, where that place is on the screen.
        if (lastX + 2 * c.w <= 319) {
            EXPECT_EQ(screenPixel(lastX + 2 * c.w, 0), 0) << size;
        }
        if (lastY + 2 * c.h <= 199) {
            EXPECT_EQ(screenPixel(0, lastY + 2 * c.h), 0) << size;
        }
    }
}

TEST(TestView, TileColoursOfASixteenPixelSprite) {
    EditorScenario scenario;
    useSprite(scenario.host, 16, 16, striped);
    scenario.host.type("t");
    scenario.run();
    EXPECT_EQ(screenPixel(0, 0), 0) << "the first tile has the background's colour";
    // 32 div 16 + 0 = 2; going down instead adds the full 32, because only the x part is divided
    // by the height.
    EXPECT_EQ(screenPixel(32, 0), 2);
    EXPECT_EQ(screenPixel(0, 32), 32);
    EXPECT_EQ(screenPixel(32, 32), 34);
    EXPECT_EQ(screenPixel(288, 160), 178);
    EXPECT_EQ(screenPixel(1, 0), striped(1, 0)) << "the sprite over its tile";
}

TEST(TestView, KeyThatEndsTheViewIsUsedUp) {
    for (bool withButton : {false, true}) {
        EditorScenario scenario;
        useSprite(scenario.host, 16, 16, striped);
        std::vector<int> before;
        scenario.host.then([&] { before = spritePixels(); });
        scenario.host.type("t").moveTo(200, 100);
        if (withButton)
            scenario.host.press().after(1);  // a key one poll after the press is taken too
        scenario.host.type("c").release().wait(40);
        scenario.run();
        EXPECT_EQ(spritePixels(), before) << "\"c\" would have filled the sprite, " << withButton;
        EXPECT_EQ(screenPixel(278, 154), 15) << "the editing screen is back";
        EXPECT_EQ(screenPixel(7, 1), striped(1, 0)) << "grid redrawn";
        EXPECT_EQ(machine.mouse.hideCounter, 0);
    }
}

TEST(TestView, DrawMenuEntryOpensItAndAButtonEndsIt) {
    for (int button : {1, 2}) {
        EditorScenario scenario;
        useSprite(scenario.host, 16, 16, striped);
        chooseDrawEntry(scenario.host, testSpriteEntry);
        bool shown = false;
        scenario.host.then([&] { shown = visibleScreen() == expectedView(16, 16); });
        // Here the button is down and up again before "c" is typed, so the key must survive the
        // view, unlike the key typed while the button is held in the test above.
        scenario.host.click(200, 100, button).type("c").wait(40);
        scenario.run();
        EXPECT_TRUE(shown) << button;
        EXPECT_EQ(screenPixel(278, 154), 15) << "the editing screen is back, button " << button;
        EXPECT_EQ(spritePixels(), std::vector<int>(256, 1))
            << "the key after the view reaches the event loop, button " << button;
    }
}

TEST(TestView, SpriteWithoutPixelsShowsAnEmptyScreen) {
    EditorScenario scenario;
    useSprite(scenario.host, 0, 16, striped);
    std::vector<int> shown;
    scenario.host.type("t").then([&] { shown = visibleScreen(); }).type("z").wait(40);
    scenario.run();
    // The expected screen is written out because expectedView steps by 2 × w, which is 0 here, and
    // its loop would never end.
    EXPECT_EQ(shown, std::vector<int>(320 * 200, 0));
    EXPECT_EQ(screenPixel(278, 154), 15) << "ended by the key";
}

}  // namespace
