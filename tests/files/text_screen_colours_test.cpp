// The colours that the colour editor changed stay through the dialogues of the text screen,
// whose switch back to the graphics mode resets the colour registers.

#include <gtest/gtest.h>

#include <functional>

#include "editor/core/editor.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

// Register 40 of the start-up palette is pure red; its swatch is at (284, 33).
void greenToFullInRegister40(ScriptedHost& host) {
    host.click(285, 34, 2).click(130, 60).click(100, 141);  // green to 63, OK
}

TEST(TextScreenColours, ColoursEditedBeforeADialogueAreThereAfterIt) {
    const struct {
        const char* name;
        std::function<void(ScriptedHost&)> dialogue;
    } dialogues[] = {
        {"LOAD with no name", [](ScriptedHost& h) { h.type("l").enter().type("z"); }},
        {"LOAD of a missing file",
         [](ScriptedHost& h) { h.type("l").type("none").enter().type("z"); }},
        {"LOAD of a file", [](ScriptedHost& h) { h.type("l").type("ship").enter().type("z"); }},
        {"SAVE with no name", [](ScriptedHost& h) { h.type("s").enter().type("z"); }},
        {"SAVE into a new file",
         [](ScriptedHost& h) { h.type("s").type("new").enter().type("y").type("z"); }},
    };
    for (const auto& d : dialogues) {
        EditorScenario scenario;
        writeFile("SHIP.SPR", {1, 0, 1, 0, 40});
        const std::vector<std::uint8_t> mainPalette = readFile("MAIN.PAL");
        greenToFullInRegister40(scenario.host);
        std::array<Rgb6, 256> edited{};
        scenario.host.wait(20).then([&] { edited = machine.colourRegisters; });
        d.dialogue(scenario.host);
        scenario.host.wait(30);
        scenario.run();
        EXPECT_EQ(edited[40], (Rgb6{63, 63, 0})) << d.name;
        EXPECT_EQ(machine.mode, DisplayMode::graphics) << d.name;
        EXPECT_EQ(machine.colourRegisters, edited) << d.name;
        EXPECT_EQ(readFile("MAIN.PAL"), mainPalette) << d.name << ": no file was written";
    }
}

}  // namespace
