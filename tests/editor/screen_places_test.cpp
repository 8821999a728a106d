#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// A left click on the editing screen and whether the place under test reacted to it.
struct Press {
    int x, y;
    bool counts;
};

struct PressArea {
    const char* name;
    std::vector<Press> presses;
    // Looked at inside the run, after the click: what a press on the place does.
    std::function<bool(const ScriptedHost&)> reacted;
    bool threeSpritesLoaded = false;
};

// Sprites of 2 × 2, 3 × 3 and 4 × 4 pixels.
void writeThreeSprites() {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t side = 2; side <= 4; ++side) {
        bytes.insert(bytes.end(), {side, 0, side, 0});
        bytes.insert(bytes.end(), side * side, side);
    }
    writeFile("THREE.SPR", bytes);
}

// The dialog panel (raised, its light corner at (70, 30)) with the title on its title bar.
std::function<bool(const ScriptedHost&)> dialogShown(const char* title, int x, int y) {
    return [=](const ScriptedHost&) {
        return screenPixel(70, 30) == 15 && textDrawnAt(title, x, y, 0);
    };
}

// The raised frame of a pull-down menu shows its light top-left corner there.
std::function<bool(const ScriptedHost&)> menuOpenAt(int x, int y) {
    return [x, y](const ScriptedHost&) { return screenPixel(x, y) == 15; };
}

// Every place that takes a left press on the editing screen, pressed on its edges and just past
// them. Sprite 1 is the 12 × 12 start-up sprite, PENCIL and colour 1 are current.
TEST(ScreenPlaces, EachPressAreaReachesItsEdgesAndNoFurther) {
    const PressArea areas[] = {
        {"tool-box row 2, LINE",
         {{258, 14, true},
          {277, 14, true},
          {258, 27, true},
          {277, 27, true},
          {257, 20, false},
          {278, 20, false},
          {267, 13, false},
          {267, 28, false}},
         [](const ScriptedHost&) { return editor.currentTool == lineTool; }},
        {"swatch 0",
         {{279, 1, true}, {283, 4, true}, {278, 1, false}, {279, 0, false}, {284, 1, false}},
         [](const ScriptedHost&) { return editor.currentColour == 0; }},
        {"swatch 255",
         {{318, 128, true},
          {314, 125, true},
          {319, 128, false},
          {318, 129, false},
          {313, 128, false},
          {318, 124, false}},
         [](const ScriptedHost&) { return editor.currentColour == 255; }},
        {"PALET",
         {{279, 155, true},
          {318, 166, true},
          {278, 160, false},
          {319, 160, false},
          {300, 154, false},
          {300, 167, false}},
         dialogShown("PALETTE COLOR 1", 80, 33)},
        {"INFO",
         {{279, 169, true},
          {318, 180, true},
          {278, 175, false},
          {319, 175, false},
          {300, 168, false},
          {300, 181, false}},
         dialogShown("SPRITE INFORMATION", 78, 34)},
        {"\"<\"",
         {{276, 190, true}, {288, 199, true}, {275, 195, false}, {289, 195, false}},
         [](const ScriptedHost&) { return editor.currentSprite == 3; },
         true},
        {"\">\"",
         {{308, 190, true}, {319, 199, true}, {307, 195, false}},
         [](const ScriptedHost&) { return editor.currentSprite == 2; },
         true},
        {"FILE",
         {{0, 191, true}, {30, 199, true}, {15, 190, false}, {31, 195, false}},
         menuOpenAt(10, 153)},
        {"DRAW",
         {{31, 191, true}, {60, 199, true}, {45, 190, false}, {30, 195, false}, {61, 195, false}},
         menuOpenAt(40, 129)},
        {"TOOLS",
         {{62, 191, true}, {97, 199, true}, {80, 190, false}, {61, 195, false}, {98, 195, false}},
         menuOpenAt(71, 145)},
        // Without a selection EDIT only sounds the error tone.
        {"EDIT",
         {{100, 191, true},
          {127, 199, true},
          {110, 190, false},
          {99, 195, false},
          {128, 195, false}},
         [](const ScriptedHost& host) { return !host.tones().empty(); }},
        {"OPTIONS",
         {{131, 191, true},
          {177, 199, true},
          {150, 190, false},
          {130, 195, false},
          {178, 195, false}},
         menuOpenAt(140, 153)},
    };
    for (const PressArea& area : areas) {
        for (const Press& press : area.presses) {
            EditorScenario scenario;
            StartRequest start;
            if (area.threeSpritesLoaded) {
                writeThreeSprites();
                start.spriteFile = "THREE.SPR";
            }
            bool reacted = false;
            scenario.host.click(press.x, press.y).then([&] {
                reacted = area.reacted(scenario.host);
            });
            scenario.run(start);
            EXPECT_EQ(reacted, press.counts) << area.name << " at " << press.x << "," << press.y;
        }
    }
}

// The light and dark corners a frame shows, and the two corners of colour 8, mark exactly the
// rectangle it covers.
void expectFrameCovers(int left, int top, int right, int bottom, bool isPressed, const char* name) {
    const int light = 15, dark = 18;
    EXPECT_EQ(screenPixel(left, top), isPressed ? dark : light) << name;
    EXPECT_EQ(screenPixel(right, bottom), isPressed ? light : dark) << name;
    EXPECT_EQ(screenPixel(right, top), 8) << name;
    EXPECT_EQ(screenPixel(left, bottom), 8) << name;
}

TEST(ScreenPlaces, EachPanelCoversItsPlace) {
    EditorScenario scenario;
    writeThreeSprites();
    scenario.host.wait(1);
    StartRequest start;
    start.spriteFile = "THREE.SPR";
    scenario.run(start);
    const struct {
        const char* name;
        int left, top, right, bottom;
        bool pressed;
    } panels[] = {
        {"current colour panel", 278, 130, 319, 153, false},
        {"current colour well", 281, 135, 299, 149, true},
        {"PALET", 278, 154, 319, 167, false},
        {"INFO", 278, 168, 319, 181, false},
        {"FILE", 0, 190, 30, 199, false},
        {"DRAW", 31, 190, 61, 199, false},
        {"TOOLS", 62, 190, 98, 199, false},
        {"EDIT", 99, 190, 129, 199, false},
        {"OPTIONS", 130, 190, 178, 199, false},
        {"\"<\"", 275, 190, 287, 199, false},
        {"sprite number box", 288, 190, 306, 199, false},
        {"\">\"", 307, 190, 319, 199, false},
    };
    for (const auto& p : panels)
        expectFrameCovers(p.left, p.top, p.right, p.bottom, p.pressed, p.name);
    for (int row = 1; row <= 13; ++row) {
        const int top = 14 * (row - 1);
        expectFrameCovers(258, top, 277, top + 13, row == 1, "tool button");
    }
}

}  // namespace
