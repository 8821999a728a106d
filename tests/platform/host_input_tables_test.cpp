#include <gtest/gtest.h>

#include "platform/code_page_437.h"
#include "platform/set1_scan_codes.h"

namespace {

TEST(Set1MakeCodeTest, UsbUsagesGiveThePcMakeCodes) {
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
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage437FromUnicode(c.character), c.code)
            << static_cast<unsigned>(c.character);
    }
}

}  // namespace
