/*
 * Checks the colour ramp at two levels. The first two tests call spreadColours on a plain array of
 * 256 registers and compare it with blends worked out by hand. The others drive the editor through
 * a scripted host: the g key starts the ramp, two clicks on the palette strip pick its ends, and
 * Esc or a right press gives it up. The queued steps play in scenario.run(), and steps added with
 * then take snapshots between the inputs, so those snapshots can be checked only after the run.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "editing/colour_ramp.h"
#include "editor/core/editor.h"
#include "editor/core/undo_history.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/machine.h"
#include "platform/pictures/screen_image.h"
#include "tests/editing/editing_fixtures.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

using Registers = std::array<Rgb6, 256>;

// The casts are needed because braced initialisation refuses to narrow an int. Components are six
// bits wide, so callers stay within 0 to 63.
Rgb6 rgb(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b)};
}

// A palette in which every register differs from its neighbours.
Registers pattern() {
    Registers registers;
    for (int i = 0; i < 256; ++i) registers[i] = rgb(i % 64, (i * 5) % 64, (i * 11) % 64);
    return registers;
}

TEST(ColourRamp, TheRegistersBetweenTheEndsTakeTheBlendRoundedToTheNearest) {
    const struct {
        const char* name;
        int first, last;
        Rgb6 firstColour, lastColour;
        std::vector<std::pair<int, Rgb6>> between;  // every register strictly between the ends
    } cases[] = {
        // 63 × k ÷ 4 is 15.75, 31.5 and 47.25; 2 × k ÷ 4 is 0.5, 1 and 1.5.
        {"upwards",
         10,
         14,
         rgb(0, 0, 0),
         rgb(63, 1, 2),
         {{11, rgb(16, 0, 1)}, {12, rgb(32, 1, 1)}, {13, rgb(47, 1, 2)}}},
        {"first above last",
         14,
         10,
         rgb(63, 1, 2),
         rgb(0, 0, 0),
         {{11, rgb(16, 0, 1)}, {12, rgb(32, 1, 1)}, {13, rgb(47, 1, 2)}}},
        // Halves go up, whichever end the component falls from.
        {"halves", 0, 2, rgb(0, 63, 1), rgb(1, 0, 0), {{1, rgb(1, 32, 1)}}},
        {"quarters",
         5,
         9,
         rgb(0, 1, 0),
         rgb(1, 0, 1),
         {{6, rgb(0, 1, 0)}, {7, rgb(1, 1, 1)}, {8, rgb(1, 0, 1)}}},
        {"neighbours", 20, 21, rgb(0, 0, 0), rgb(63, 63, 63), {}},
        {"the same register", 30, 30, rgb(5, 6, 7), rgb(5, 6, 7), {}},
    };
    for (const auto& c : cases) {
        Registers registers = pattern();
        registers[c.first] = c.firstColour;
        registers[c.last] = c.lastColour;
        // Copied after the ends are set and before the call, so registers that the case does not
        // list must keep their pattern colours.
        Registers expected = registers;
        for (const auto& [index, colour] : c.between) expected[index] = colour;
        spreadColours(registers, c.first, c.last);
        // Compares the whole palette, not just the ramp, so a write beside or beyond the ends
        // fails too.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(registers[i], expected[i]) << c.name << ", " << i;
    }
}

TEST(ColourRamp, FromZeroToTwoHundredAndFiftyFiveRisesStepByStep) {
    Registers registers = pattern();
    registers[0] = rgb(0, 63, 0);
    registers[255] = rgb(63, 0, 63);
    spreadColours(registers, 0, 255);
    // 63 × k ÷ 255 for k = 1, 2, 3, 127, 128, 254: 0.25, 0.49, 0.74, 31.38, 31.62, 62.75.
    EXPECT_EQ(registers[0], rgb(0, 63, 0));
    EXPECT_EQ(registers[1], rgb(0, 63, 0));
    EXPECT_EQ(registers[2], rgb(0, 63, 0));
    EXPECT_EQ(registers[3], rgb(1, 62, 1));
    EXPECT_EQ(registers[127], rgb(31, 32, 31));
    EXPECT_EQ(registers[128], rgb(32, 31, 32));
    EXPECT_EQ(registers[254], rgb(63, 0, 63));
    EXPECT_EQ(registers[255], rgb(63, 0, 63));
    // Red and green add up to 63 at each step because 63k ÷ 255 is 21k ÷ 85, and an odd divisor
    // never gives an exact half. One component therefore rounds down by as much as the other
    // rounds up: at k = 3, 0.74 becomes 1 and 62.26 becomes 62.
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(registers[i].red, registers[i - 1].red) << i;
        EXPECT_EQ(registers[i].red + registers[i].green, 63) << i;
        EXPECT_EQ(registers[i].blue, registers[i].red) << i;
    }
}

// The middle of swatch c.
ScriptedHost& clickSwatch(ScriptedHost& host, int c, int buttons = 1) {
    // The strip starts at (279, 1) and runs down in columns of 32 swatches, each 5 pixels wide and
    // 4 high. Swatch 36 is column 1, row 4, so the click lands on (286, 19). A buttons value of 2
    // is the right button.
    return host.click(279 + 5 * (c / 32) + 2, 1 + 4 * (c % 32) + 2, buttons);
}

using Rgb8 = std::array<std::uint8_t, 3>;

// The image holds three bytes per pixel, row by row, so (x, y) must lie inside it.
Rgb8 shown(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.rgb.data() + (y * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

// Widens a six-bit register colour to the eight-bit scale of a rendered image, so that the two can
// be compared.
Rgb8 eightBits(Rgb6 colour) {
    return {ScaleComponent(colour.red), ScaleComponent(colour.green), ScaleComponent(colour.blue)};
}

// The registers as the editor started with them.
ScriptedHost& keepStartingPalette(ScriptedHost& host, Registers& registers) {
    // The step keeps a reference, so the caller's array must outlive the run and holds nothing
    // useful before it.
    return host.then([&registers] { registers = GetColorRegisters(); });
}

// The start-up palette's registers 32 to 40 run from blue (0, 0, 63) to red (63, 0, 0) by way of
// magenta; the ramp makes them a straight blend: register 32 + k is (63k ÷ 8, 0, 63 − 63k ÷ 8).
constexpr Rgb6 ramp33{8, 0, 55};
// Here k is 4 and both components are 31.5. Each half goes up, so red and blue are both 32 and add
// up to 64, not 63.
constexpr Rgb6 ramp36{32, 0, 32};

TEST(ColourRamp, GPicksTheEndsOnTheStripAndEverythingShowsTheRampAtOnce) {
    EditorScenario scenario;
    Registers before;
    keepStartingPalette(scenario.host, before);
    // Colour 36 current and painted into cell (0, 0).
    clickSwatch(scenario.host, 36).click(cellX(0), cellY(0)).moveTo(200, 100).type("g");
    bool firstMarked = false;
    clickSwatch(scenario.host, 32).then([&] {
        // Swatch 32 has its centre at (286, 3); these are the four pixels directly around it.
        firstMarked = screenPixel(286, 2) == 15 && screenPixel(286, 4) == 15 &&
                      screenPixel(285, 3) == 15 && screenPixel(287, 3) == 15;
    });
    RgbImage atOnce;
    // Rendered in the step right after the second click, with no wait between, so the ramp must
    // already be visible by then.
    clickSwatch(scenario.host, 40).then([&] { atOnce = RenderScreen(); });
    scenario.run();
    EXPECT_TRUE(firstMarked) << "the first end's swatch carries the marker";
    EXPECT_EQ(GetColorRegister(33), ramp33);
    EXPECT_EQ(GetColorRegister(36), ramp36);
    // These pin the starting colours that the ramp constants are worked out from. Register 36
    // starts as full magenta, so finding ramp36 there proves that it was rewritten.
    ASSERT_EQ(before[32], rgb(0, 0, 63));
    ASSERT_EQ(before[36], rgb(63, 0, 63));
    ASSERT_EQ(before[40], rgb(63, 0, 0));
    EXPECT_EQ(GetColorRegister(32), before[32]) << "the ends keep their colours";
    EXPECT_EQ(GetColorRegister(40), before[40]);
    EXPECT_EQ(GetColorRegister(31), before[31]);
    EXPECT_EQ(GetColorRegister(41), before[41]);
    const Rgb8 expected = eightBits(ramp36);
    EXPECT_EQ(shown(atOnce, 285, 146), expected) << "swatch 36";
    EXPECT_EQ(shown(atOnce, 290, 140), expected) << "the current colour";
    EXPECT_EQ(shown(atOnce, 3, 3), expected) << "the grid";
    EXPECT_EQ(editor.currentColour, 36);
    EXPECT_TRUE(scenario.host.unsavedWorkShown()) << "the palette is unsaved work";
    for (int x = 0; x < 72; ++x) EXPECT_NE(screenPixel(x, 4), 15) << "the prompt is gone, " << x;
}

TEST(ColourRamp, IsOneStepOfUndoAndRedo) {
    EditorScenario scenario;
    Registers before;
    keepStartingPalette(scenario.host, before).moveTo(200, 100).type("g");
    // The higher end is picked first here, while the previous test picks the lower one first; the
    // result must be the same.
    clickSwatch(scenario.host, 40);
    clickSwatch(scenario.host, 32);
    Registers ramped, undone;
    bool unsavedAfterUndo = true;
    // The first tapped key undoes the ramp and the second, below, redoes it. The snapshots have to
    // sit between them, since the final state shows only the redone ramp.
    scenario.host.then([&] { ramped = GetColorRegisters(); }).tapKey(44, 26, 12).then([&] {
        undone = GetColorRegisters();
        unsavedAfterUndo = scenario.host.unsavedWorkShown();
    });
    scenario.host.tapKey(21, 25, 12).wait(20);
    scenario.run();
    EXPECT_EQ(ramped[33], ramp33) << "from 40 down to 32, the same ramp";
    EXPECT_EQ(ramped[36], ramp36);
    EXPECT_EQ(undone, before);
    EXPECT_FALSE(unsavedAfterUndo);
    EXPECT_EQ(GetColorRegisters(), ramped);
    // One step for the whole ramp, not one for each register it changed.
    EXPECT_EQ(undoStepCount(), 1u);
    EXPECT_TRUE(scenario.host.unsavedWorkShown());
}

TEST(ColourRamp, EscOrTheRightButtonGivesUpWithNothingChanged) {
    // The ways cover both waiting states: before any end is picked, and after swatch 32 has been
    // taken as the first end.
    const struct {
        const char* way;
        std::function<void(ScriptedHost&)> cancel;
    } ways[] = {
        {"Esc first", [](ScriptedHost& h) { h.escape(); }},
        {"Esc second", [](ScriptedHost& h) { clickSwatch(h, 32).escape(); }},
        {"right button first", [](ScriptedHost& h) { clickSwatch(h, 36, 2); }},
        {"right button second", [](ScriptedHost& h) { clickSwatch(h, 32).click(100, 100, 2); }},
    };
    // Each way gets a fresh scenario, so undo steps or colours left by one cannot hide a failure
    // in the next.
    for (const auto& w : ways) {
        EditorScenario scenario;
        Registers before;
        keepStartingPalette(scenario.host, before).moveTo(200, 100).type("g");
        w.cancel(scenario.host);
        // A right press on the strip that gave up the ramp does not open the colour editor, and
        // keys typed meanwhile were used up there.
        scenario.host.wait(40);
        scenario.run();
        EXPECT_EQ(GetColorRegisters(), before) << w.way;
        EXPECT_EQ(undoStepCount(), 0u) << w.way;
        EXPECT_FALSE(scenario.host.unsavedWorkShown()) << w.way;
        EXPECT_EQ(screenPixel(80, 100), 0) << w.way << ": no colour editor's face";
        for (int x = 0; x < 72; ++x) ASSERT_NE(screenPixel(x, 4), 15) << w.way << ", " << x;
        // A hide of the mouse pointer without its matching show would leave this counter off zero.
        EXPECT_EQ(machine.mouse.hideCounter, 0) << w.way;
    }
}

TEST(ColourRamp, ClicksOffTheStripAndKeysPickNothing) {
    EditorScenario scenario;
    // The grid click and the c key come while the first end is awaited; the click at (200, 100)
    // and the n key come while the second is.
    scenario.host.moveTo(200, 100).type("g").click(cellX(1), cellY(1)).type("c");
    clickSwatch(scenario.host, 32).click(200, 100).type("n");
    clickSwatch(scenario.host, 40).wait(20);
    scenario.run();
    // Register 36 has this value only if the ends were still 32 and 40 after the stray input.
    EXPECT_EQ(GetColorRegister(36), ramp36);
    for (int i = 0; i < 144; ++i) ASSERT_EQ(spriteTable[1].pixels[i], 0) << "no pencil, no fill";
}

}  // namespace
