/*
 * Opens the sprite information dialog by key or by its button, then checks what it draws and which
 * input it accepts. A script that stops without closing a dialog leaves it on the screen, so some
 * checks read it after run(); where more input follows, a callback records the state in a flag.
 * The two predicates for what is showing combine a panel colour with the title text, so the tests
 * can follow the way from the information to the size dialog and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "platform/machine/machine.h"
#include "tests/editing/dialog_script.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// Never 0, so a sprite pixel is not mistaken for black background. Values do repeat, as (3, 0) and
// (0, 1) both give 4, but neighbours in a row or column differ.
int numbered(int x, int y) {
    return 1 + (x + 3 * y) % 200;
}

void clickInfoButton(ScriptedHost& host) {
    host.click(290, 174);
}

// The panels' faces tell the dialogs apart from the black background of a redrawn screen: the
// pick area's frame is pressed in at (74, 44), and (100, 100) lies on the information panel of a
// 12 × 12 sprite.
bool sizeDialogShowing() {
    return screenPixel(74, 44) == 18 && textDrawnAt("SET SPRITE SIZE", 90, 33, 0);
}
bool informationShowing() {
    return screenPixel(100, 100) == 7 && textDrawnAt("SPRITE INFORMATION", 78, 34, 0);
}

// The dialog for a w × h sprite: the sprite in its frame, the dimension lines in colour 8 with
// their arrow heads, the numbers and the memory line.
void expectInformation(int w, int h) {
    EXPECT_TRUE(textDrawnAt("SPRITE INFORMATION", 78, 34, 0));
    EXPECT_EQ(screenPixel(75, 45), 18) << "frame pressed in";
    // The frame runs one pixel outside the sprite, whose own pixels start at (76, 46). For 12 × 12
    // its far corner is (88, 58).
    EXPECT_EQ(screenPixel(76 + w, 46 + h), 15);
    for (int y = 0; y < h; ++y) {
        // A failed ASSERT here leaves only this helper; the caller goes on with its text checks.
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(screenPixel(76 + x, 46 + y), numbered(x, y)) << x << "," << y;
    }
    const int lineY = h + 50;
    for (int x = 75; x <= 76 + w; ++x) ASSERT_EQ(screenPixel(x, lineY), 8) << "width line at " << x;
    // Each head is probed two pixels in from an end of the line and two to either side of it. For
    // w = 12 the line runs from 75 to 88, so the heads are probed at 77 and 86.
    for (const auto& [x, y] :
         {std::pair{77, lineY + 2}, {77, lineY - 2}, {74 + w, lineY + 2}, {74 + w, lineY - 2}}) {
        EXPECT_EQ(screenPixel(x, y), 8) << "width arrow head at " << x << "," << y;
    }
    const int lineX = w + 80;
    for (int y = 45; y <= 46 + h; ++y)
        ASSERT_EQ(screenPixel(lineX, y), 8) << "height line at " << y;
    for (const auto& [x, y] :
         {std::pair{lineX + 2, 47}, {lineX - 2, 47}, {lineX + 2, h + 44}, {lineX - 2, h + 44}}) {
        EXPECT_EQ(screenPixel(x, y), 8) << "height arrow head at " << x << "," << y;
    }
    EXPECT_TRUE(textDrawnAt("CHANGE SIZE", 99, 139, 0));
}

TEST(SpriteInformation, ShowsSizesCentredAndTheMemoryTaken) {
    // The width number starts at 76 + w div 2, less 3 for each digit: 64 gives 76 + 32 − 6 = 102.
    // The height number's y is 42 + h div 2, so 30 gives 57. The memory figure is w × h + 4, as in
    // 7 × 30 + 4 = 214.
    const struct {
        int w, h;
        int widthX, widthY, heightX, heightY;
        const char* memory;
    } cases[] = {{12, 12, 76, 65, 95, 48, "MEM SIZE:148 BYTES"},
                 {64, 64, 102, 117, 147, 74, "MEM SIZE:4100 BYTES"},
                 {1, 1, 73, 54, 84, 42, "MEM SIZE:5 BYTES"},
                 {7, 30, 76, 83, 90, 57, "MEM SIZE:214 BYTES"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EditorScenario scenario;
        useSprite(scenario.host, c.w, c.h, numbered);
        scenario.host.type("i");
        scenario.run();
        expectInformation(c.w, c.h);
        EXPECT_TRUE(textDrawnAt(std::to_string(c.w), c.widthX, c.widthY, 0));
        EXPECT_TRUE(textDrawnAt(std::to_string(c.h), c.heightX, c.heightY, 0));
        EXPECT_TRUE(textDrawnAt(c.memory, 76, 125, 8));
    }
}

TEST(SpriteInformation, ChangeSizeRunsTheSizeDialogAndShowsTheNewSize) {
    EditorScenario scenario;
    useSprite(scenario.host, 12, 12, numbered);
    clickInfoButton(scenario.host);
    scenario.host.click(166, 150);
    bool sizeDialogShown = false;
    scenario.host.then([&] { sizeDialogShown = sizeDialogShowing(); });
    scenario.host.click(94, 52).click(100, 141);  // 20 × 8, OK
    bool informationAgain = false;
    scenario.host.then([&] {
        informationAgain = informationShowing() && textDrawnAt("20", 80, 61, 0) &&
                           textDrawnAt("8", 103, 46, 0) &&
                           textDrawnAt("MEM SIZE:164 BYTES", 76, 125, 8);
    });
    // A left press outside the Change Size button is what ends the dialog.
    scenario.host.click(230, 100).wait(40);
    scenario.run();
    EXPECT_TRUE(sizeDialogShown);
    EXPECT_TRUE(informationAgain);
    EXPECT_EQ(spriteTable[1].width, 20);
    EXPECT_EQ(spriteTable[1].height, 8);
    EXPECT_EQ(screenPixel(100, 100), 0) << "ended by the press outside, screen redrawn";
    // Any other count would mean that hiding and showing the pointer did not pair up across the
    // two dialogs.
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

// The button's press area runs from (96, 138) to (166, 150), four rows below its frame; any other
// left press ends the dialog.
TEST(SpriteInformation, PressAreaOfChangeSize) {
    const struct {
        int x, y;
        bool changeSize;
    } presses[] = {{96, 138, true},   {166, 150, true},  {130, 148, true},  {95, 140, false},
                   {167, 150, false}, {166, 151, false}, {130, 137, false}, {20, 20, false}};
    for (const auto& p : presses) {
        EditorScenario scenario;
        useSprite(scenario.host, 12, 12, numbered);
        clickInfoButton(scenario.host);
        scenario.host.click(p.x, p.y).wait(40);
        // Where the press hits the button, the script ends with the size dialog still open, which
        // is what the check below looks for.
        scenario.run();
        EXPECT_EQ(sizeDialogShowing(), p.changeSize) << p.x << "," << p.y;
        if (!p.changeSize) {
            EXPECT_EQ(screenPixel(100, 100), 0) << "dialog ended at " << p.x << "," << p.y;
        }
    }
}

TEST(SpriteInformation, IgnoresTheRightButtonAndUsesUpTheKeysTypedIntoIt) {
    EditorScenario scenario;
    useSprite(scenario.host, 12, 12, numbered);
    clickInfoButton(scenario.host);
    // With the left button the first place would end the dialog and the second would open the size
    // dialog; the right button must do neither.
    scenario.host.click(230, 100, 2).click(130, 140, 2).type("c");
    bool stillOpen = false;
    scenario.host.then([&] { stillOpen = informationShowing(); });
    scenario.host.click(230, 100).wait(40);
    scenario.run();
    EXPECT_TRUE(stillOpen);
    // A "c" left over for the editing screen would have filled the sprite after the dialog closed.
    for (int i = 0; i < 144; ++i) ASSERT_EQ(spritePixels()[i], numbered(i % 12, i / 12)) << i;
}

TEST(SpriteInformation, EscClosesItAndAQuitTypedBeforeDoesNotRun) {
    EditorScenario scenario;
    useSprite(scenario.host, 12, 12, numbered);
    // The wait lets the dialog open first, so that "q" is typed into it and not into the editing
    // screen.
    scenario.host.type("i").wait(20).type("q").escape().wait(30);
    bool closed = false;
    scenario.host.then([&] { closed = !informationShowing() && screenPixel(258, 0) == 18; });
    // run() gives no value when the script is over and the editor is still running, so a "q" that
    // got through would show here.
    EXPECT_EQ(scenario.run(), std::nullopt) << "the editor did not end";
    EXPECT_TRUE(closed) << "the editing screen is back";
    EXPECT_TRUE(machine.keys.empty());
}

}  // namespace
