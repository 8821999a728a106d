#pragma once

#include <cstdint>

#include "platform/pacing.h"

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
};

// Turns a page's key events into the PC keyboard's state in the machine, as the BIOS keeps it:
// buffered keys (the character typed in the user's layout, a control character for Ctrl+letter,
// or 0 and the scan code for keys without a character and for Alt+key), the last set-1 scan code
// and the shift bits. Held keys repeat at the system's rate because the browser sends repeats.
class BrowserKeyboard {
  public:
    // Presses and releases go through the pacing, which may hold a release back.
    explicit BrowserKeyboard(Pacing& pacing) : pacing_(pacing) {}

    void keyDown(const BrowserKeyEvent& event);
    void keyUp(const BrowserKeyEvent& event);

  private:
    static void followModifiers(std::uint8_t modifiers);

    Pacing& pacing_;
};
