// The typed name prompts of the file dialogues: Esc leaves each as an empty answer does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

struct Seen {
    std::vector<std::uint8_t> textScreen;
    std::vector<std::uint8_t> framebuffer;
    std::set<std::string> names;
    SpriteMemory sprites;
    std::string paletteFileName;
    bool operator==(const Seen&) const = default;
};

Seen seenNow() {
    return {{machine.textScreen.begin(), machine.textScreen.end()},
            {machine.framebuffer.begin(), machine.framebuffer.end()},
            directoryNames(),
            spriteMemory(),
            editor.paletteFileName};
}

struct Prompt {
    const char* dialogue;
    std::function<void(ScriptedHost&)> open;
};

const Prompt prompts[] = {
    {"LOAD", [](ScriptedHost& host) { host.type("l"); }},
    {"SAVE", [](ScriptedHost& host) { host.type("s"); }},
    {"LOAD PALETTE", [](ScriptedHost& host) { host.type("p"); }},
    // The seventh entry of the DRAW menu (button at x 31 to 60, menu at (40, 129)).
    {"SAVE PALETTE",
     [](ScriptedHost& host) {
         host.click(45, 195).moveTo(60, 129 + 2 + 6 * 8 + 3).press().release();
     }},
};

// What the dialogue shows once the answer is given and again once it is over.
std::vector<Seen> answered(const Prompt& prompt, const std::string& answer) {
    EditorScenario scenario;
    writeFile("SHIP.SPR", spriteRecord(3, 2, 5));
    writeFile("DARK.PAL", paletteFile(1));
    std::vector<Seen> seen;
    prompt.open(scenario.host);
    scenario.host.type(answer).wait(20).then([&] { seen.push_back(seenNow()); });
    scenario.host.type("z").wait(20).then([&] { seen.push_back(seenNow()); });
    scenario.run();
    return seen;
}

TEST(NamePrompts, EscLeavesEachAsAnEmptyAnswerDoes) {
    for (const Prompt& prompt : prompts) {
        SCOPED_TRACE(prompt.dialogue);
        const std::vector<Seen> empty = answered(prompt, "\r");
        ASSERT_EQ(empty.size(), 2u);
        for (const char* answer : {"\x1b", "SHIP\x1b", "DA\x08RK\x1b"}) {
            EXPECT_TRUE(answered(prompt, answer) == empty) << "answered with " << answer;
        }
        // The prompt was really answered: a name given instead of Esc does something else.
        EXPECT_FALSE(answered(prompt, "DARK\r") == empty) << "a name changes nothing";
    }
}

}  // namespace
