#pragma once

#include <cstdint>
#include <optional>

#include "platform/hosting/pacing.h"
#include "platform/machine/machine.h"

// The PC keyboard driven by a host's key events: buffered keys as the BIOS keeps them (text in
// the user's layout, or the BIOS's keys for keys and combinations without text), the last set-1
// scan code and the shift flags. Keys are named by USB HID usage (keyboard page), the numbering of
// SDL's scan codes and of a browser's key codes. Held keys repeat at the system's rate because
// the window system sends the repeats.
//
// Alt with a key is the BIOS's Alt key (0 and a scan code), never the character, so Alt+Q is no
// Q. The right Alt key is AltGr on many layouts, though, and there the host cannot tell it from
// Alt until the text comes: with the right Alt alone a key waits for its text, and text other
// than what the key types by itself ("@" for AltGr+Q on a German layout) is typed text.
class PcKeyboard {
  public:
    struct Modifiers {
        bool shift = false;
        bool ctrl = false;
        bool leftAlt = false;
        bool rightAlt = false;
        bool numLock = false;
    };

    // Presses and releases go through the pacing, which may hold a release back.
    explicit PcKeyboard(Pacing& pacing) : pacing_(pacing) {}

    // A key went down or repeats. layoutCharacter: what it types in the user's layout without
    // modifiers (the lower-case letter of a letter key), or 0.
    void keyDown(int usbUsage, char32_t layoutCharacter, Modifiers modifiers);
    void keyUp(int usbUsage, Modifiers modifiers);
    // Text typed by the last key, in UTF-8.
    void text(const char* utf8);
    // The host has taken the events there are: an Alt key whose text did not come is complete.
    void endOfEvents();

  private:
    struct AltPress {
        BufferedKey key;
        char32_t layoutCharacter;
        bool surelyAlt;  // the left Alt: never AltGr
    };
    void completeAltPress();
    static void followModifiers(Modifiers modifiers);

    Pacing& pacing_;
    std::uint8_t typingKey_ = 0;  // make code of the key whose text comes next
    std::optional<AltPress> altPress_;
};
