/*
 * Plays the key and text events of a window system into PcKeyboard and reads what a PC program
 * would find: character and scan code pairs in machine.keys, the last scan code and the shift
 * bits. A key press and the text it produces arrive as separate events, and the text decides
 * whether an Alt combination was meant as a command or typed a character. That is why keyDown,
 * text and endOfEvents have to be called in this order within a batch.
 */
#include "platform/hosting/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/support/machine_test.h"

namespace {

using PcKeyboardTest = MachineTest;
using Modifiers = PcKeyboard::Modifiers;

// The fields are, in order, Shift, Ctrl, left Alt and right Alt.
constexpr Modifiers none{}, leftAlt{false, false, true}, rightAlt{false, false, false, true};
constexpr Modifiers shiftedLeftAlt{true, false, true}, ctrl{false, true};
constexpr Modifiers ctrlRightAlt{false, true, false, true};
constexpr Modifiers ctrlLeftAlt{false, true, true};

// usage is the USB HID number of the key's position, so 0x14 is the Q key in whatever layout.
// layoutCharacter is what the layout puts there without modifiers, or 0 for keys such as arrows.
struct Down {
    int usage;
    char32_t layoutCharacter;
    Modifiers modifiers;
};
struct Text {
    const char* utf8;
};
using Event = std::variant<Down, Text>;

// The events, then the end of the host's batch; gives the keys buffered, as "character/scan".
std::vector<std::string> buffered(const std::vector<Event>& events) {
    // The cases share the global machine, so keys left from one would show up in the next.
    ResetMachine();
    Pacing pacing;
    PcKeyboard keyboard(pacing);
    for (const Event& event : events) {
        if (const auto* down = std::get_if<Down>(&event)) {
            keyboard.keyDown(down->usage, down->layoutCharacter, down->modifiers);
        } else {
            keyboard.text(std::get<Text>(event).utf8);
        }
    }
    // A key may come without text, and this tells the keyboard that none will follow.
    keyboard.endOfEvents();
    std::vector<std::string> keys;
    while (!machine.keys.empty()) {
        const BufferedKey key = machine.keys.pop();
        keys.push_back(std::to_string(key.character) + "/" + std::to_string(key.scanCode));
    }
    return keys;
}

TEST_F(PcKeyboardTest, AltWithALetterIsTheBiosAltKeyAndAltGrStillTypes) {
    // For right Alt the text is compared with the key's own character: 'q' on Q means Alt and
    // gives 0/16, while '@' means AltGr and gives 64/16. With left Alt the text is dropped, even
    // as a capital. Text without a key has scan code 0, and "é" becomes 130, its place in code
    // page 437.
    const struct {
        const char* situation;
        std::vector<Event> events;
        std::vector<std::string> keys;
    } cases[] = {
        {"left Alt+C, the window system's c after it",
         {Down{0x06, 'c', leftAlt}, Text{"c"}},
         {"0/46"}},
        {"left Alt+C without text", {Down{0x06, 'c', leftAlt}}, {"0/46"}},
        {"left Alt+Shift+C", {Down{0x06, 'c', shiftedLeftAlt}, Text{"C"}}, {"0/46"}},
        {"right Alt that is Alt: its own c", {Down{0x14, 'q', rightAlt}, Text{"q"}}, {"0/16"}},
        {"right Alt that is AltGr: @ on a German Q",
         {Down{0x14, 'q', rightAlt}, Text{"@"}},
         {"64/16"}},
        {"AltGr+< on a German keyboard types |",
         {Down{0x64, '<', rightAlt}, Text{"|"}},
         {"124/86"}},
        {"AltGr as Ctrl and right Alt", {Down{0x14, 'q', ctrlRightAlt}, Text{"@"}}, {"64/16"}},
        {"Alt+1", {Down{0x1E, '1', leftAlt}, Text{"1"}}, {"0/120"}},
        {"two Alt keys without text",
         {Down{0x06, 'c', leftAlt}, Down{0x11, 'n', leftAlt}},
         {"0/46", "0/49"}},
        {"Alt+Esc", {Down{0x29, 0, leftAlt}}, {"0/1"}},
        {"a plain key and its text", {Down{0x04, 'a', none}, Text{"a"}}, {"97/30"}},
        {"Ctrl+A", {Down{0x04, 'a', ctrl}}, {"1/30"}},
        {"a character the window system made up", {Text{"é"}}, {"130/0"}},
        {"an arrow", {Down{0x52, 0, none}}, {"0/72"}},
        {"Ctrl+Alt+Left: Alt's code, not Ctrl's", {Down{0x50, 0, ctrlLeftAlt}}, {"0/155"}},
        {"Ctrl+Alt+F2: Alt's code, not Ctrl's", {Down{0x3B, 0, ctrlLeftAlt}}, {"0/105"}},
    };
    for (const auto& c : cases) EXPECT_EQ(buffered(c.events), c.keys) << c.situation;
}

TEST_F(PcKeyboardTest, KeysSetTheScanCodeAndAltAndCtrlFollowTheModifiers) {
    Pacing pacing;
    PcKeyboard keyboard(pacing);
    keyboard.keyDown(0xE2, 0, leftAlt);  // the left Alt key itself
    EXPECT_EQ(machine.lastScanCode, 56);
    EXPECT_EQ(machine.shiftBits, 8);
    // A held Alt does not keep its scan code: the latest key replaces it.
    keyboard.keyDown(0x06, 'c', leftAlt);
    EXPECT_EQ(machine.lastScanCode, 46);
    // The modifiers passed with the event describe the state after it, so none clears the Alt bit.
    keyboard.keyUp(0xE2, none);
    EXPECT_EQ(machine.shiftBits, 0);
    keyboard.keyDown(0xE6, 0, rightAlt);  // the right Alt key, Alt as much as the left
    EXPECT_EQ(machine.lastScanCode, 56);
    EXPECT_EQ(machine.shiftBits, 8);
    keyboard.keyUp(0xE6, none);
    EXPECT_EQ(machine.shiftBits, 0);
    keyboard.keyDown(0xE1, 0, {true});  // left Shift
    EXPECT_EQ(machine.shiftBits, 2);
    // Both modifiers are passed, and the bits add up to 2 | 4 = 6.
    keyboard.keyDown(0xE0, 0, {true, true});  // left Ctrl with Shift held
    EXPECT_EQ(machine.shiftBits, 2 | 4);
}

}  // namespace
