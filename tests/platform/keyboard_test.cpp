/*
 * Runs small programs that read the keyboard against a ScriptedHost, whose script supplies key
 * events while the program polls. The reads are checked from two sides: the values the program
 * gets back, and the global machine.keys buffer they draw on. Scan codes and shift flags describe
 * the state of the keys, while the buffer queues typed characters until a read takes them out, so
 * the two are tested apart. Several programs loop without an exit and count on host.run to end
 * them when the script is over. A table at the end checks the mapping from characters to scan
 * codes.
 */
#include "platform/machine/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/scripted/scripted_host.h"
#include "tests/support/machine_test.h"

namespace {

using KeyboardTest = MachineTest;

TEST_F(KeyboardTest, ReadScanCodeGivesTheMakeCodeWhileHeldAndMakePlus128AfterRelease) {
    ScriptedHost host;
    host.keyDown(scan_code::escape, 27).after(20).keyUp(scan_code::escape);
    std::vector<int> seen;
    std::string buffered;
    host.run([&] {
        // Runs until the release code shows up, 1 + 128 = 129; repeated values are dropped, so
        // seen holds the changes and not the number of polls.
        while (seen.empty() || seen.back() != 129) {
            const int code = ReadScanCode();
            if (seen.empty() || seen.back() != code) seen.push_back(code);
        }
        // Reading scan codes must not use up the buffer, so the character typed 20 steps earlier
        // is still there after the release.
        buffered = PollKey();
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 129}));
    EXPECT_EQ(buffered, "\x1b");  // the Esc key is still in the buffer
}

TEST_F(KeyboardTest, PollKeyGivesNothingOneCharacterOrAZeroByteAndTheScanCode) {
    ScriptedHost host;
    host.type("a").arrow(scan_code::up);
    std::vector<std::string> keys;
    host.run([&] {
        // Read before the script has typed, which gives the empty string expected first.
        keys.push_back(PollKey());
        for (;;) {
            if (std::string key = PollKey(); !key.empty()) keys.push_back(key);
        }
    });
    // The braces build a two-byte string, a zero and then 72; a plain literal starting with a zero
    // byte would convert to an empty string.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "a", std::string{'\0', 72}}));
}

TEST_F(KeyboardTest, WaitForKeyLeavesTheKeyForTheNextRead) {
    ScriptedHost host;
    host.type("x");
    const auto keys = host.evaluate([] {
        WaitForKey();
        const std::string first = PollKey();
        // The second read shows that the key was there once: "x", the separator, then nothing.
        return first + "|" + PollKey();
    });
    EXPECT_EQ(keys, "x|");
}

TEST_F(KeyboardTest, GetKeyWaitsAndTakesTheKeyOut) {
    ScriptedHost host;
    long typedAt = 0, returnedAt = 0;
    // The long wait makes GetKey start on an empty buffer. The script notes the poll count just
    // before typing, so a GetKey that returned early would show a count no larger than typedAt.
    host.wait(30).then([&] { typedAt = host.polls(); }).type("q");
    const auto keys = host.evaluate([&] {
        const std::string first = GetKey();
        returnedAt = host.polls();
        return first + "|" + PollKey();
    });
    EXPECT_EQ(keys, "q|");
    EXPECT_GT(returnedAt, typedAt) << "GetKey returned before the key was typed";
}

TEST_F(KeyboardTest, TheBufferHolds15KeysAndDropsTheRest) {
    // Pushes 'a' to 'p'; the sixteenth key, 'p', finds the buffer full and is lost, while the
    // older ones stay.
    for (int i = 0; i < 16; ++i) PushKey(static_cast<std::uint8_t>('a' + i), 0);
    EXPECT_EQ(machine.keys.size(), 15);
    ScriptedHost host;
    // The script types nothing, so whatever the program reads was pushed beforehand.
    host.wait(50);
    const auto typed = host.evaluate([] {
        std::string text;
        while (!machine.keys.empty()) text += PollKey();
        return text;
    });
    EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST_F(KeyboardTest, ShiftKeysSetTheirFlagBitsAndDoNotEnterTheBuffer) {
    ScriptedHost host;
    // The first shift gives 2 and the right one adds 1, so the flags go 0, 2, 3. Both keys are
    // still down at the end.
    host.shift(true).keyDown(scan_code::rightShift, 0);
    std::vector<int> flags;
    host.run([&] {
        for (;;) {
            const int bits = KeyboardFlags();
            if (flags.empty() || flags.back() != bits) flags.push_back(bits);
        }
    });
    EXPECT_EQ(flags, (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(machine.keys.empty());
}

struct CharacterScanCode {
    char character;
    int scanCode;
};

// Found by GoogleTest through the parameter's namespace. It prints the number because values such
// as 8, 13 and 27 are control characters that would garble a failure message.
void PrintTo(const CharacterScanCode& c, std::ostream* out) {
    *out << "character " << static_cast<int>(c.character);
}

class ScanCodeOfCharacterTest : public ::testing::TestWithParam<CharacterScanCode> {};

// Codes follow the position of the key and not the character: '1' to '0' run from 2 to 11 along
// the row, and 'q' and 'Q' share 16.
TEST_P(ScanCodeOfCharacterTest, IsTheSet1MakeCodeOfItsKey) {
    EXPECT_EQ(ScanCodeOfCharacter(GetParam().character), GetParam().scanCode);
}

INSTANTIATE_TEST_SUITE_P(UsKeyboard, ScanCodeOfCharacterTest,
                         ::testing::Values(CharacterScanCode{'1', 2}, CharacterScanCode{'0', 11},
                                           CharacterScanCode{'q', 16}, CharacterScanCode{'Q', 16},
                                           CharacterScanCode{'p', 25}, CharacterScanCode{'a', 30},
                                           CharacterScanCode{'l', 38}, CharacterScanCode{'z', 44},
                                           CharacterScanCode{'m', 50}, CharacterScanCode{'.', 52},
                                           CharacterScanCode{' ', 57}, CharacterScanCode{'\r', 28},
                                           CharacterScanCode{27, 1}, CharacterScanCode{8, 14}));

}  // namespace
