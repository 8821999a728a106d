#pragma once

#include <cstdint>

#include "platform/hosting/pacing.h"
#include "platform/hosting/pc_keyboard.h"

// A key event of a web page, reduced to numbers: where the key is (KeyboardEvent.code as its USB
// HID usage, the numbering of Set1MakeCode), what it types (KeyboardEvent.key when that is one
// character) and the modifiers held. The system's key repeat sends a key down again.
namespace browser_modifier {
inline constexpr std::uint8_t shift = 1;
inline constexpr std::uint8_t ctrl = 2;
inline constexpr std::uint8_t alt = 4;
inline constexpr std::uint8_t altGraph = 8;  // AltGr, which some systems report as Ctrl+Alt
inline constexpr std::uint8_t numLock = 16;
}  // namespace browser_modifier

struct BrowserKeyEvent {
    int usage = 0;      // 0 for a key the page could not place
    char32_t text = 0;  // the character the key types, 0 for none
    std::uint8_t modifiers = 0;
};

// A page's key events for the PC keyboard (PcKeyboard). Unlike a window system, the browser
// tells AltGr from Alt, so a key with Alt is surely the BIOS's Alt key, and what a key types with
// AltGr is typed text.
class BrowserKeyboard {
  public:
    // Presses and releases go through the pacing, which may hold a release back.
    explicit BrowserKeyboard(Pacing& pacing) : keyboard_(pacing) {}

    void keyDown(const BrowserKeyEvent& event);
    void keyUp(const BrowserKeyEvent& event);
    // The host has taken the events there are.
    void endOfEvents() { keyboard_.endOfEvents(); }

  private:
    PcKeyboard keyboard_;
};
