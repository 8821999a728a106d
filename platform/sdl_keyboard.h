#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pacing.h"

// Turns SDL's key and text events into the PC keyboard's state in the machine: buffered keys as
// the BIOS keeps them (typed text in the user's layout, or 0 and the scan code for keys without a
// character), the last set-1 scan code and the shift bits. Held keys repeat at the system's rate
// because the window system sends the repeats.
class SdlKeyboard {
  public:
    // Presses and releases go through the pacing, which may hold a release back.
    explicit SdlKeyboard(Pacing& pacing) : pacing_(pacing) {}

    void keyDown(const SDL_KeyboardEvent& event);
    void keyUp(const SDL_KeyboardEvent& event);
    void textInput(const char* utf8);

  private:
    static void followModifiers(std::uint16_t modifiers);

    Pacing& pacing_;
    std::uint8_t typingKey_ = 0;  // make code of the key whose text comes next
};
