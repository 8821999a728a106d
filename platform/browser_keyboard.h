#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/release_delay.h"

// A key event of a web page, reduced to numbers: where the key is (KeyboardEvent.code as its USB
// HID usage, the numbering of Set1MakeCode), what it types (KeyboardEvent.key when that is one
// character) and the modifiers held.
namespace browser_modifier {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t ctrl = 2;
inline constexpr std::uint8_t alt = 4;
inline constexpr std::uint8_t altGraph = 8;  // AltGr, which some layouts report as Ctrl+Alt
inline constexpr std::uint8_t numLock = 16;
}  // namespace browser_modifier

struct BrowserKeyEvent {
    int usage = 0;      // 0 for a key the page could not place
    char32_t text = 0;  // the character the key types, 0 for none
    std::uint8_t modifiers = 0;
    bool repeat = false;  // sent by the system's key repeat while the key is held
};

// Turns a page's key events into the PC keyboard's state in the machine, as the BIOS keeps it:
// buffered keys (the character typed in the user's layout, a control character for Ctrl+letter,
// or 0 and the scan code for keys without a character and for Alt+key), the last set-1 scan code
// and the shift bits. Held keys repeat at the system's rate because the browser sends repeats.
class BrowserKeyboard {
  public:
    using Clock = std::chrono::steady_clock;

    // hold: how long a release that follows its press at once is held back, so that the program
    // reads the make code at least once before the release code replaces it.
    explicit BrowserKeyboard(Clock::duration hold) : releases_(hold) {}

    void keyDown(const BrowserKeyEvent& event, Clock::time_point now);
    void keyUp(const BrowserKeyEvent& event, Clock::time_point now);
    // The page lost the keyboard: the browser sends no releases for the keys still down, so
    // every one of them comes up now.
    void releaseAll();

    // Lets the releases held back so far take effect once their time has come.
    void applyDueReleases(Clock::time_point now);
    std::optional<Clock::time_point> nextRelease() const { return releases_.nextDue(); }

    // Whether any key is down, as far as the page has told.
    bool anyDown() const;

  private:
    void setScanCode(std::uint8_t code);
    void release(std::uint8_t makeCode, bool scanCodeStillLast);
    static void followModifiers(std::uint8_t modifiers);

    ReleaseDelay releases_;
    std::uint64_t scanCodeEvents_ = 0;
    std::array<std::uint64_t, 128> eventsWhenHeld_{};
    std::array<bool, 128> down_{};
};
