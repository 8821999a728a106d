#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "editor/core/editor.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// Register 40 of the start-up palette holds pure red; its swatch's corner is at (284, 33).
constexpr int pureRed = 40;

void openByRightPressOnPureRed(ScriptedHost& host) {
    host.click(285, 34, 2);
}

Rgb6 rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b)};
}

// Rows top to bottom of a track's face (columns x + 1 to x + 5) that show the bar's colour.
void expectBar(int trackX, int firstRow, int colour) {
    for (int y = 60; y <= 123; ++y) {
        for (int x = trackX + 1; x <= trackX + 5; ++x) {
            ASSERT_EQ(screenPixel(x, y), y >= firstRow ? colour : 7) << x << "," << y;
        }
    }
}

TEST(PaletteEditor, OpensOnTheSwatchUnderARightPressWithItsComponents) {
    EditorScenario scenario;
    openByRightPressOnPureRed(scenario.host);
    scenario.run();
    EXPECT_TRUE(textDrawnAt("PALETTE COLOR 40", 80, 33, 0));
    EXPECT_TRUE(textDrawnAt("RED GREEN BLUE", 90, 48, 0)) << "heading drawn pressed in";
    expectBar(95, 60, pureRed);
    EXPECT_TRUE(textDrawnAt("63", 103, 58, 0));
    expectBar(127, 123, pureRed);
    EXPECT_TRUE(textDrawnAt("0", 135, 121, 0));
    expectBar(159, 123, pureRed);
    EXPECT_TRUE(textDrawnAt("0", 167, 121, 0));
    EXPECT_EQ(screenPixel(96, 59), 18) << "track frame above the bar";
    EXPECT_TRUE(textDrawnAt("  OK  ", 90, 139, 0));
    EXPECT_TRUE(textDrawnAt("CANCEL", 144, 139, 0));
    EXPECT_EQ(editor.currentColour, 1) << "a right press picks no colour";
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

TEST(PaletteEditor, PaletButtonOpensOnTheCurrentColour) {
    EditorScenario scenario;
    scenario.host.click(290, 160);
    scenario.run();
    EXPECT_TRUE(textDrawnAt("PALETTE COLOR 1", 80, 33, 0));
    // Register 1 is (0, 0, 42): the blue bar is 43 rows high, its label level with its top.
    expectBar(159, 123 - 42, 1);
    EXPECT_TRUE(textDrawnAt("42", 167, 79, 0));
}

TEST(PaletteEditor, ClicksOnTheGreenTrackSetTheRegisterAtOnce) {
    const struct {
        int x, y;
        int green;
    } clicks[] = {{130, 60, 63}, {130, 59, 63}, {130, 124, 63}, {130, 123, 0}, {130, 100, 23},
                  {127, 90, 23}, {133, 90, 23}, {128, 91, 32},  {132, 122, 1}, {130, 124, 1}};
    EditorScenario scenario;
    openByRightPressOnPureRed(scenario.host);
    std::vector<Rgb6> seen;
    for (const auto& c : clicks) {
        scenario.host.click(c.x, c.y).then([&] { seen.push_back(GetColorRegister(pureRed)); });
    }
    scenario.run();
    ASSERT_EQ(seen.size(), std::size(clicks));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], rgb(63, clicks[i].green, 0)) << clicks[i].x << "," << clicks[i].y;
    }
    expectBar(127, 122, pureRed);
    EXPECT_TRUE(textDrawnAt("1", 135, 120, 0));
    EXPECT_FALSE(textDrawnAt("32", 135, 89, 0)) << "old label erased";
}

// A quick click whose press and release reach the host together (a touchpad tap) is seen by
// every track: each looks at the mouse on its own, several times a pass.
TEST(PaletteEditor, AQuickClickOnAnyTrackSetsItsComponent) {
    const struct {
        int x;
        Rgb6 colour;
    } clicks[] = {{98, rgb(23, 0, 0)}, {130, rgb(63, 23, 0)}, {162, rgb(63, 0, 23)}};
    for (const auto& c : clicks) {
        EditorScenario scenario;
        openByRightPressOnPureRed(scenario.host);
        Rgb6 seen;
        scenario.host.moveTo(c.x, 100).press().after(0).release().then(
            [&] { seen = GetColorRegister(pureRed); });
        scenario.run();
        EXPECT_EQ(seen, c.colour) << "track at " << c.x;
    }
}

TEST(PaletteEditor, DraggingAlongATrackChangesTheColourWhileTheButtonIsHeld) {
    EditorScenario scenario;
    openByRightPressOnPureRed(scenario.host);
    Rgb6 whileHeld;
    scenario.host.moveTo(98, 100).press().moveTo(98, 80).then(
        [&] { whileHeld = GetColorRegister(pureRed); });
    scenario.run();
    EXPECT_EQ(whileHeld, rgb(43, 0, 0));
    expectBar(95, 80, pureRed);
}

TEST(PaletteEditor, CancelOrEscRestoresTheOpeningColourAndOkKeepsTheLast) {
    const struct {
        const char* way;
        std::function<void(ScriptedHost&)> close;
        Rgb6 after;
    } ways[] = {
        {"CANCEL", [](ScriptedHost& h) { h.click(160, 141); }, rgb(63, 0, 0)},
        {"OK", [](ScriptedHost& h) { h.click(100, 141); }, rgb(23, 33, 0)},
        // A key typed into the dialog is used up there: "c" fills no sprite afterwards.
        {"Esc", [](ScriptedHost& h) { h.type("c").escape(); }, rgb(63, 0, 0)},
    };
    for (const auto& w : ways) {
        EditorScenario scenario;
        openByRightPressOnPureRed(scenario.host);
        scenario.host.click(98, 100).click(130, 90).click(162, 70).click(162, 123);
        w.close(scenario.host);
        scenario.host.wait(40);
        scenario.run();
        EXPECT_EQ(GetColorRegister(pureRed), w.after) << w.way;
        EXPECT_EQ(screenPixel(100, 100), 0) << "the event loop redrew the screen";
        EXPECT_EQ(editor.currentColour, 1);
        EXPECT_EQ(machine.mouse.hideCounter, 0);
        EXPECT_EQ(spriteTable[1].pixels[0], 0) << w.way;
    }
}

TEST(PaletteEditor, ButtonEdgesAndBothButtonsHeldDoNothing) {
    EditorScenario scenario;
    openByRightPressOnPureRed(scenario.host);
    for (const auto& [x, y] : {std::pair{86, 141},
                               {128, 141},
                               {140, 141},
                               {182, 141},
                               {100, 137},
                               {100, 146},
                               {160, 137},
                               {160, 146},
                               {115, 131},
                               {145, 131},
                               {130, 127},
                               {130, 136}}) {
        scenario.host.click(x, y);
    }
    scenario.host.click(100, 141, 3).click(160, 141, 3);
    scenario.host.click(98, 123);  // the dialog is still open: this sets red to 0
    scenario.run();
    EXPECT_EQ(GetColorRegister(pureRed), rgb(0, 0, 0));
    EXPECT_EQ(screenPixel(100, 100), 7) << "panel still showing";
    EXPECT_TRUE(textDrawnAt("  OK  ", 90, 139, 0)) << "OK never drawn pressed";
    EXPECT_TRUE(textDrawnAt("RAMP", 119, 129, 0)) << "nor RAMP";
}

// RAMP keeps the colour as OK does and asks for the ramp's other end on the strip: here register
// 44, yellow (63, 63, 0), four registers on from red with its green set to 33.
TEST(PaletteEditor, RampKeepsTheColourAndSpreadsItToTheRegisterPickedNext) {
    EditorScenario scenario;
    openByRightPressOnPureRed(scenario.host);
    bool rampShown = false, promptShown = false;
    Rgb6 yellow;
    scenario.host.then([&] {
        rampShown = textDrawnAt("RAMP", 119, 129, 0);
        yellow = GetColorRegister(44);
    });
    scenario.host.click(130, 90).click(130, 131).then([&] {
        promptShown =
            !graphicsTextReadable() || consoleTextAt("Ramp from color: 40 to color:", 1, 1);
    });
    scenario.host.click(286, 1 + 4 * 12 + 2);
    std::array<Rgb6, 256> ramped{};
    scenario.host.then([&] { ramped = GetColorRegisters(); }).tapKey(44, 26, 12);
    scenario.run();
    EXPECT_TRUE(rampShown);
    EXPECT_TRUE(promptShown);
    ASSERT_EQ(yellow, rgb(63, 63, 0));
    // Green from 33 to 63 in four steps: 40.5, 48 and 55.5, halves up.
    EXPECT_EQ(ramped[40], rgb(63, 33, 0));
    EXPECT_EQ(ramped[41], rgb(63, 41, 0));
    EXPECT_EQ(ramped[42], rgb(63, 48, 0));
    EXPECT_EQ(ramped[43], rgb(63, 56, 0));
    EXPECT_EQ(ramped[44], yellow);
    // The colour edit and the ramp are a step each: the undo takes back the ramp alone.
    EXPECT_EQ(GetColorRegister(40), rgb(63, 33, 0));
    EXPECT_EQ(GetColorRegister(41), rgb(63, 16, 0));
    EXPECT_EQ(screenPixel(80, 100), 0) << "the editing screen is back";
}

}  // namespace
