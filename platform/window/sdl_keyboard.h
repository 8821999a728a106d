#pragma once

#include <SDL.h>

#include "platform/hosting/pc_keyboard.h"

// SDL's key and text events for the PC keyboard: keys by their scan codes (USB HID usages), what
// they type in the user's layout, the modifier keys.
class SdlKeyboard {
  public:
    explicit SdlKeyboard(Pacing& pacing) : keyboard_(pacing) {}

    void keyDown(const SDL_KeyboardEvent& event);
    void keyUp(const SDL_KeyboardEvent& event);
    void textInput(const char* utf8) { keyboard_.text(utf8); }
    void endOfEvents() { keyboard_.endOfEvents(); }

  private:
    PcKeyboard keyboard_;
};
