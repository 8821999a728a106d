/*
 * Feeds browser key events to a BrowserKeyboard and checks what the emulated machine then holds:
 * the buffered keys, the last scan code and the Shift bits. A press acts on the machine at once in
 * these tests, while a release goes through the shared Pacing object and is applied by pass(). A
 * test must therefore call pass() after keyUp before it looks for the effect of the release.
 */
#include "platform/web/browser_keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hosting/host_input.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/machine_test.h"

namespace {

namespace mod = browser_modifier;

constexpr int usageA = 0x04, usageQ = 0x14, usageZ = 0x1D, usage1 = 0x1E, usage2 = 0x1F;
constexpr int usageLeftShift = 0xE1, usageRightShift = 0xE5, usageLeftCtrl = 0xE0;

class BrowserKeyboardTest : public MachineTest {
  protected:
    // Declared before the keyboard, which is constructed with it; members are built in this order.
    Pacing pacing;
    BrowserKeyboard keyboard{pacing};

    // Polls as a pass of the editor's loop does; releases held back until the program had seen
    // the press take effect.
    void pass() {
        // All three kinds of reading are polled, so a release is handed over whichever of them it
        // waits for.
        for (const Reading reading : {Reading::keyBuffer, Reading::scanCode, Reading::mouse}) {
            ApplyReleases(pacing.poll({HostTime{}, reading}).releases);
        }
    }
};

// Built from a list of characters because a string literal would end at the zero: zeroAnd(72) is
// the two bytes 0 and 72, the form of a key without a character.
std::string zeroAnd(int scanCode) {
    return {'\0', static_cast<char>(scanCode)};
}

TEST_F(BrowserKeyboardTest, KeysGiveWhatTheBiosBuffers) {
    const struct {
        BrowserKeyEvent event;
        // Empty when the event must buffer nothing; a first byte of zero means the second is the
        // expected scan code and the scanCode field is not looked at.
        std::string key;
        int scanCode;  // of the buffered key, when it has a character
        const char* what;
    } cases[] = {
        {{usageA, U'a', 0}, "a", 30, "a letter"},
        {{usageA, U'A', mod::shift}, "A", 30, "a capital"},
        {{0x2C, U' ', 0}, " ", 57, "Space"},
        {{0x28, 0, 0}, "\r", 28, "Enter"},
        {{0x58, 0, 0}, "\r", 28, "the keypad's Enter"},
        {{0x29, 0, 0}, "\x1b", 1, "Esc"},
        {{0x2A, 0, 0}, "\b", 14, "Backspace"},
        {{0x2B, 0, 0}, "\t", 15, "Tab"},
        {{0x2B, 0, mod::shift}, zeroAnd(15), 0, "Shift+Tab"},
        {{0x52, 0, 0}, zeroAnd(72), 0, "up"},
        {{0x50, 0, 0}, zeroAnd(75), 0, "left"},
        {{0x4F, 0, 0}, zeroAnd(77), 0, "right"},
        {{0x51, 0, 0}, zeroAnd(80), 0, "down"},
        {{0x4A, 0, 0}, zeroAnd(71), 0, "Home"},
        {{0x4C, 0, 0}, zeroAnd(83), 0, "Delete"},
        {{0x5C, 0, 0}, zeroAnd(75), 0, "keypad 4 without Num Lock"},
        {{0x5C, U'4', mod::numLock}, "4", 75, "keypad 4 with Num Lock"},
        {{0x3A, 0, 0}, zeroAnd(59), 0, "F1"},
        {{0x43, 0, 0}, zeroAnd(68), 0, "F10"},
        {{0x44, 0, 0}, zeroAnd(133), 0, "F11"},
        {{0x45, 0, 0}, zeroAnd(134), 0, "F12"},
        {{usageZ, U'z', mod::ctrl}, "\x1a", 44, "Ctrl+Z"},
        {{usageA, U'A', mod::ctrl | mod::shift}, "\x01", 30, "Ctrl+Shift+A"},
        {{usage1, U'1', mod::ctrl}, "", 0, "Ctrl+1"},
        {{usageQ, U'q', mod::alt}, zeroAnd(16), 0, "Alt+Q"},
        {{usage1, U'1', mod::alt}, zeroAnd(120), 0, "Alt+1"},
        {{usageA, U'å', mod::alt},
         zeroAnd(30),
         0,
         "Alt+A that types a character (Option on a Mac)"},
        {{usageQ, U'@', mod::ctrl | mod::alt | mod::altGraph}, "@", 16, "AltGr+Q (German)"},
        {{usage2, U'é', 0}, "\x82", 3, "é of a French layout"},
        {{0, U'a', 0}, "a", 30, "a key the page could not place"},
        {{0x2E, U'€', 0}, "", 0, "a character the PC does not have"},
        {{usageA, 0, 0}, "", 0, "a dead key"},
        {{usageLeftShift, 0, mod::shift}, "", 0, "Shift alone"},
    };
    for (const auto& c : cases) {
        // The machine starts afresh for each case but the keyboard object does not, and no keyUp
        // is sent, so a case must hold whatever was pressed in the cases before it.
        ResetMachine();
        keyboard.keyDown(c.event);
        keyboard.endOfEvents();
        // An assertion, not an expectation: it ends the test before pop could be called on an
        // empty buffer.
        ASSERT_EQ(machine.keys.empty(), c.key.empty()) << c.what;
        if (c.key.empty()) continue;
        const BufferedKey key = machine.keys.pop();
        EXPECT_EQ(key.character, static_cast<std::uint8_t>(c.key[0])) << c.what;
        if (c.key[0] == '\0') {
            // The cast undoes the wrap of a signed char: F11's 133 is stored as -123 where char is
            // signed and comes back as 133.
            EXPECT_EQ(key.scanCode, static_cast<std::uint8_t>(c.key[1])) << c.what;
        } else {
            EXPECT_EQ(key.scanCode, c.scanCode) << c.what;
        }
        // One press gives one key, so nothing may be left after the pop.
        EXPECT_TRUE(machine.keys.empty()) << c.what;
    }
}

// The release code is the make code with 128 added, here 72 + 128 = 200. Nothing is popped, so the
// buffer still holds both presses at the end, and no release may remain held after the second
// pass.
TEST_F(BrowserKeyboardTest, ScanCodeIsTheMakeCodeWhileHeldAndTheReleaseCodeAfter) {
    keyboard.keyDown({0x52, 0, 0});
    EXPECT_EQ(machine.lastScanCode, 72);
    pass();
    keyboard.keyDown({0x52, 0, 0});  // the system's repeat
    keyboard.keyUp({0x52, 0, 0});
    pass();
    EXPECT_EQ(machine.lastScanCode, 72 + 128);
    EXPECT_EQ(machine.keys.size(), 2) << "the repeat is a key of its own";
    EXPECT_FALSE(pacing.held());
}

// The left Shift key is bit 2 and the right one bit 1, which makes 3 with both down; Ctrl adds 4
// and Alt adds 8.
TEST_F(BrowserKeyboardTest, ShiftKeysHaveBitsOfTheirOwnAndCtrlAndAltFollowTheModifiers) {
    keyboard.keyDown({usageLeftShift, 0, mod::shift});
    keyboard.keyDown({usageRightShift, 0, mod::shift});
    EXPECT_EQ(machine.shiftBits, 3);
    pass();
    // The event still carries the shift modifier because the right key is down, so only the key's
    // own code tells which bit to clear.
    keyboard.keyUp({usageLeftShift, 0, mod::shift});
    pass();
    EXPECT_EQ(machine.shiftBits, 1) << "the right Shift key is still down";
    keyboard.keyDown({usageLeftCtrl, 0, mod::shift | mod::ctrl});
    EXPECT_EQ(machine.shiftBits, 1 | 4);
    keyboard.keyDown({0xE2, 0, mod::shift | mod::ctrl | mod::alt});
    EXPECT_EQ(machine.shiftBits, 1 | 4 | 8);
    // AltGr is neither Ctrl nor Alt to the program, whatever the browser reports with it.
    keyboard.keyDown({0xE6, 0, mod::shift | mod::ctrl | mod::alt | mod::altGraph});
    // The value falls from 13 to 1: altGraph takes out the Ctrl and Alt bits even though both
    // modifiers are still set in the event.
    EXPECT_EQ(machine.shiftBits, 1);
}

}  // namespace
