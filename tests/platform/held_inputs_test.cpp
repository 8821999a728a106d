#include "platform/hosting/held_inputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/platform/reading_letters.h"

namespace {

constexpr HeldInput key{HeldInput::Device::keyboard, 77};
constexpr HeldInput button{HeldInput::Device::mouse, 1};

// Plays a script of the input's press (P) and release (R) among the program's polls (k key
// buffer, s scan code, f shift flags, m mouse, t retrace wait, o other) and gives the place
// (from 0) of the word at which the release took effect, or -1.
int releaseTakesEffectAt(HeldInput input, const std::string& script) {
    HeldInputs held;
    std::istringstream words(script);
    std::string word;
    for (int at = 0; words >> word; ++at) {
        if (word == "P") {
            held.pressed(input);
        } else if (word == "R") {
            if (held.released(input)) return at;
        } else if (!held.poll(ReadingOfLetter(word[0])).empty()) {
            return at;
        }
    }
    return -1;
}

// k m s s repeated: the editor's pass over the grid reads the key buffer, the mouse, and the
// scan code twice.
TEST(HeldInputsTest, AReleaseTakesEffectOnceOnePassHasSeenThePress) {
    const struct {
        const char* situation;
        HeldInput input;
        const char* script;
        int takesEffectAt;
    } cases[] = {
        {"a quick click: seen by the mouse read, up at the next poll", button, "P R m s", 3},
        {"a click the program reads later", button, "k P R s s k m k", 7},
        {"a click at a prompt that never reads the mouse", button, "P R k k", 3},
        {"a click in a wait for the buttons to come up", button,
         "P R m m m m m m m m m m m m m m m m m", 18},
        {"a quick click in a loop whose sliders each read the mouse", button, "P R m m m m k", 6},
        {"a long press: up at once", button, "P m s R", 3},
        {"a quick tap: both scan code reads of the pass see it", key, "P R k m s s k", 6},
        {"a quick tap seen with the shift flags", key, "P R k m s f s k", 7},
        {"a quick tap is up when the pass goes on to wait", key, "P R s t", 3},
        {"a quick tap in a drag loop (mouse and scan code)", key, "P R m s m", 4},
        {"a quick tap at a text prompt", key, "P R k k", 3},
        {"a quick tap in a loop that reads only the scan code", key,
         "P R s s s s s s s s s s s s s s s s s", 18},
        {"a quick tap not read yet", key, "P R k m t t t", -1},
        {"a long press: up at once", key, "P k s k R", 4},
        {"a long press whose pass goes on", key, "P s s R m", 4},
        {"pressed again while its release waits: down again", key, "P R P s k k", -1},
        {"a release of a press the host never saw", key, "R", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(releaseTakesEffectAt(c.input, c.script), c.takesEffectAt) << c.situation;
    }
}

TEST(HeldInputsTest, KnowsWhatIsDownAndTakesEverythingUpAtOnce) {
    HeldInputs held;
    EXPECT_FALSE(held.any());
    held.pressed(key);
    held.pressed(button);
    held.pressed(button);  // a press again of a button that is down
    EXPECT_TRUE(held.any(HeldInput::Device::mouse));
    EXPECT_EQ(held.presses(), 2u);
    EXPECT_FALSE(held.released(key));  // not seen yet: held back, still down
    EXPECT_TRUE(held.any(HeldInput::Device::keyboard));
    EXPECT_EQ(held.releaseAll(), (std::vector<HeldInput>{key, button}));
    EXPECT_FALSE(held.any());
    EXPECT_TRUE(held.poll(Reading::keyBuffer).empty()) << "nothing left to release";
}

TEST(HeldInputsTest, APressIsUnreadUntilTheProgramReadsItsDevice) {
    const struct {
        const char* situation;
        HeldInput input;
        Reading reading;
        bool unreadAfter;
    } cases[] = {
        {"a button, the mouse read", button, Reading::mouse, false},
        {"a button, the scan code read", button, Reading::scanCode, true},
        {"a key, the scan code read", key, Reading::scanCode, false},
        {"a key, the mouse read", key, Reading::mouse, true},
    };
    for (const auto& c : cases) {
        HeldInputs held;
        held.pressed(c.input);
        EXPECT_TRUE(held.unread(c.input.device)) << c.situation;
        held.poll(c.reading);
        EXPECT_EQ(held.unread(c.input.device), c.unreadAfter) << c.situation;
    }
    // A loop that never reads the mouse (waiting for Esc by the scan code) must still get the
    // input that comes after a click.
    HeldInputs held;
    held.pressed(button);
    for (int poll = 1; poll < HeldInputs::pollsToSettle; ++poll) held.poll(Reading::scanCode);
    EXPECT_TRUE(held.unread(HeldInput::Device::mouse));
    held.poll(Reading::scanCode);
    EXPECT_FALSE(held.unread(HeldInput::Device::mouse));
}

TEST(HeldInputsTest, InputThatCameDuringASleepInAPollIsNotedForThatPoll) {
    HeldInputs held;
    held.pressed(button);
    held.poll(Reading::keyBuffer);
    held.pressed(key);  // came while the host slept inside this key-buffer read
    held.poll(Reading::keyBuffer, true);
    EXPECT_FALSE(held.released(key));
    EXPECT_FALSE(held.released(button));
    // The next key-buffer read is the second for both: neither was read in that pass.
    EXPECT_EQ(held.poll(Reading::keyBuffer), (std::vector<HeldInput>{button, key}));
}

}  // namespace
