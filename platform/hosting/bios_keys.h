#pragma once

#include <optional>

#include "platform/machine/machine.h"

// The keys the PC BIOS puts in its buffer for keys and key combinations that type no text, as
// its extended keyboard read gives them (and the plain read too, for the grey cursor keys): a
// control character, or 0 and a scan code of the combination's own. Keys are named by their USB
// HID usage (keyboard page), the numbering of SDL's scan codes and of a browser's key codes.

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool numLock = false;
};

// The key for Esc, Enter, Backspace, Tab, the cursor and editing keys, the function keys and the
// keypad's digits without Num Lock, with the modifiers held (Alt over Ctrl over Shift, as the
// BIOS tests them); nothing for the other keys.
std::optional<BufferedKey> BiosKeyWithoutText(int usbUsage, KeyModifiers modifiers);

// Alt with a key that types a character: 0 and the key's scan code, except that the digits and
// the "-" and "=" keys have codes of their own (120 to 131) and Alt+Space is the blank. Nothing
// for keys that have no Alt form.
std::optional<BufferedKey> BiosAltKey(int usbUsage);
