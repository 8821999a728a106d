#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/release_delay.h"

// Turns SDL's key and text events into the PC keyboard's state in the machine: buffered keys as
// the BIOS keeps them (typed text in the user's layout, or 0 and the scan code for keys without a
// character), the last set-1 scan code and the shift bits. Held keys repeat at the system's rate
// because the window system sends the repeats.
class SdlKeyboard {
  public:
    using Clock = std::chrono::steady_clock;

    // hold: how long a release that follows its press at once is held back, so that the program
    // reads the make code at least once before the release code replaces it.
    explicit SdlKeyboard(Clock::duration hold) : releases_(hold) {}

    void keyDown(const SDL_KeyboardEvent& event, Clock::time_point now);
    void keyUp(const SDL_KeyboardEvent& event, Clock::time_point now);
    void textInput(const char* utf8);

    // Lets the releases held back so far take effect once their time has come.
    void applyDueReleases(Clock::time_point now);
    std::optional<Clock::time_point> nextRelease() const { return releases_.nextDue(); }

  private:
    void setScanCode(std::uint8_t code);
    void release(std::uint8_t makeCode, bool scanCodeStillLast);
    static void followModifiers(std::uint16_t modifiers);

    ReleaseDelay releases_;
    std::uint8_t typingKey_ = 0;  // make code of the key whose text comes next
    std::uint64_t scanCodeEvents_ = 0;
    std::array<std::uint64_t, 128> eventsWhenHeld_{};
};
