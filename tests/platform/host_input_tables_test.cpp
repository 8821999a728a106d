/*
 * Checks the conversions from a host's keys and characters to the PC's codes: USB usages to set 1
 * make codes, Unicode characters to code page 437, and USB usages with modifiers to the character
 * and scan code pair of the BIOS. The tests walk tables that mix ordinary entries with inputs that
 * have no code. The first two conversions report those as 0, the BIOS ones as an empty optional.
 */
#include <gtest/gtest.h>

#include "platform/hosting/bios_keys.h"
#include "platform/hosting/code_page_437.h"
#include "platform/hosting/set1_scan_codes.h"

namespace {

TEST(Set1MakeCodeTest, UsbUsagesGiveThePcMakeCodes) {
    // Different usages may share a make code: Enter and keypad Enter both give 28, Delete and the
    // keypad point both 83. A make of 0 means the usage has no code.
    const struct {
        int usage;
        int make;
        const char* key;
    } cases[] = {
        {0x29, 1, "Esc"},         {0x52, 72, "up"},
        {0x50, 75, "left"},       {0x4F, 77, "right"},
        {0x51, 80, "down"},       {0x28, 28, "Enter"},
        {0x2C, 57, "Space"},      {0x2A, 14, "Backspace"},
        {0x2B, 15, "Tab"},        {0x04, 30, "A"},
        {0x14, 16, "Q"},          {0x1D, 44, "Z"},
        {0x1E, 2, "1"},           {0x27, 11, "0"},
        {0x38, 53, "/"},          {0x3A, 59, "F1"},
        {0x43, 68, "F10"},        {0x45, 88, "F12"},
        {0x4C, 83, "Delete"},     {0x58, 28, "keypad Enter"},
        {0x63, 83, "keypad ."},   {0xE0, 29, "left Ctrl"},
        {0xE1, 42, "left Shift"}, {0xE5, 54, "right Shift"},
        {0xE2, 56, "left Alt"},   {0x00, 0, "none"},
        {0x68, 0, "F13"},         {0xE8, 0, "past the modifiers"},
    };
    for (const auto& c : cases) EXPECT_EQ(Set1MakeCode(c.usage), c.make) << c.key;
}

TEST(CodePage437Test, TypedCharactersMapToThePcCharacterSet) {
    const struct {
        char32_t character;
        int code;
    } cases[] = {
        {U'a', 97},  {U'~', 126}, {U' ', 32},  {U'é', 130}, {U'ü', 129},
        {U'Ä', 142}, {U'ß', 225}, {U'£', 156}, {U'½', 171}, {U'°', 248},
        {0xA0, 255}, {U'€', 0},   {U'\r', 0},  {0x7F, 0},   {U'あ', 0},
    };
    // Carriage return and 0x7F give 0 although they are ASCII, since they are not typed text. The
    // no-break space 0xA0 does have a code, 255.
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage437FromUnicode(c.character), c.code)
            << static_cast<unsigned>(c.character);
    }
}

TEST(BiosKeysTest, KeysWithoutTextGiveTheBiosCodesOfEachCombination) {
    // The flags go by position: shift, Ctrl, Alt, Num Lock.
    const KeyModifiers none{}, shift{true}, ctrl{false, true}, alt{false, false, true};
    const KeyModifiers numLock{false, false, false, true};
    // A character of 0 is a real result, a key told apart by its scan code alone. Modifiers can
    // change that code: F1 gives 59, but with Shift 84.
    const struct {
        int usage;
        KeyModifiers modifiers;
        int character, scanCode;  // -1: no key of this kind
        const char* key;
    } cases[] = {
        {0x29, none, 27, 1, "Esc"},
        {0x29, alt, 0, 1, "Alt+Esc"},
        {0x28, none, 13, 28, "Enter"},
        {0x28, ctrl, 10, 28, "Ctrl+Enter"},
        {0x58, none, 13, 28, "keypad Enter"},
        {0x2A, ctrl, 127, 14, "Ctrl+Backspace"},
        {0x2B, none, 9, 15, "Tab"},
        {0x2B, shift, 0, 15, "Shift+Tab"},
        {0x52, none, 0, 72, "up"},
        {0x52, shift, 0, 72, "Shift+up: the scan code tells it apart"},
        {0x50, ctrl, 0, 115, "Ctrl+left"},
        {0x4F, alt, 0, 157, "Alt+right"},
        {0x51, alt, 0, 160, "Alt+down"},
        {0x4B, ctrl, 0, 132, "Ctrl+Page Up"},
        {0x4C, none, 0, 83, "Delete"},
        {0x3A, none, 0, 59, "F1"},
        {0x3A, shift, 0, 84, "Shift+F1"},
        {0x43, ctrl, 0, 103, "Ctrl+F10"},
        {0x3B, alt, 0, 105, "Alt+F2"},
        {0x45, none, 0, 134, "F12"},
        {0x44, alt, 0, 139, "Alt+F11"},
        {0x60, none, 0, 72, "keypad 8 without Num Lock"},
        {0x60, numLock, -1, -1, "keypad 8 with Num Lock types 8"},
        {0x5D, none, 0, 76, "keypad 5 without Num Lock"},
        {0x62, ctrl, 0, 146, "Ctrl+keypad 0 without Num Lock"},
        {0x04, alt, -1, -1, "Alt+A is an Alt key, not a key without text"},
        {0x2C, none, -1, -1, "Space types text"},
    };
    for (const auto& c : cases) {
        const auto key = BiosKeyWithoutText(c.usage, c.modifiers);
        // The ASSERT ends the test before an empty optional could be read. When no key is expected
        // and none came, the continue skips the comparison.
        ASSERT_EQ(key.has_value(), c.character >= 0) << c.key;
        if (!key) continue;
        EXPECT_EQ(key->character, c.character) << c.key;
        EXPECT_EQ(key->scanCode, c.scanCode) << c.key;
    }
}

TEST(BiosKeysTest, AltWithACharacterKeyIsZeroAndItsCode) {
    // Letters keep their make code, so Alt+A gives 30, but the digit row does not: Alt+1 gives
    // 120, not 2. Space is the exception to the zero and keeps its character.
    const struct {
        int usage;
        int character, scanCode;  // -1: none
        const char* key;
    } cases[] = {
        {0x04, 0, 30, "Alt+A"},       {0x06, 0, 46, "Alt+C"},
        {0x11, 0, 49, "Alt+N"},       {0x14, 0, 16, "Alt+Q"},
        {0x1D, 0, 44, "Alt+Z"},       {0x1E, 0, 120, "Alt+1"},
        {0x27, 0, 129, "Alt+0"},      {0x2D, 0, 130, "Alt+-"},
        {0x2E, 0, 131, "Alt+="},      {0x2F, 0, 26, "Alt+["},
        {0x38, 0, 53, "Alt+/"},       {0x64, 0, 86, "Alt+non-US \\"},
        {0x2C, ' ', 57, "Alt+Space"}, {0x29, -1, -1, "Esc has no Alt form here"},
        {0x3A, -1, -1, "nor F1"},
    };
    for (const auto& c : cases) {
        const auto key = BiosAltKey(c.usage);
        // Testing for >= 0 and not for nonzero matters, because 0 is the usual character here and
        // only -1 means no key.
        ASSERT_EQ(key.has_value(), c.character >= 0) << c.key;
        if (!key) continue;
        EXPECT_EQ(key->character, c.character) << c.key;
        EXPECT_EQ(key->scanCode, c.scanCode) << c.key;
    }
}

}  // namespace
