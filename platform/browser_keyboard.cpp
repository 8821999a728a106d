#include "platform/browser_keyboard.h"

#include <optional>

#include "platform/code_page_437.h"
#include "platform/host_input.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/set1_scan_codes.h"

namespace {

constexpr std::uint8_t rightShiftBit = 1, leftShiftBit = 2, ctrlBit = 4, altBit = 8;

struct PcKey {
    std::uint8_t character;
    std::uint8_t scanCode;
};

// Keys that type no text: the BIOS gives them a control character, or 0 and their scan code.
// F11 and F12 came after the BIOS codes of F1 to F10 and got codes of their own.
std::optional<PcKey> keyWithoutText(std::uint8_t make, bool shift) {
    switch (make) {
        case scan_code::escape:
            return PcKey{27, make};
        case scan_code::enter:
            return PcKey{13, make};
        case scan_code::backspace:
            return PcKey{8, make};
        case scan_code::tab:
            return PcKey{shift ? std::uint8_t{0} : std::uint8_t{9}, make};
        case 87:
            return PcKey{0, 133};
        case 88:
            return PcKey{0, 134};
        default:
            break;
    }
    const bool functionKey = make >= 59 && make <= 68;
    // The cursor block, and the keypad's digit keys while Num Lock is off.
    const bool cursorKey = make >= 71 && make <= 83 && make != 74 && make != 78;
    if (functionKey || cursorKey) return PcKey{0, make};
    return std::nullopt;
}

std::optional<PcKey> pcKeyOf(std::uint8_t make, const BrowserKeyEvent& event) {
    using namespace browser_modifier;
    // Characters typed with AltGr are plain text, whatever Ctrl and Alt the browser reports.
    const bool altGraphHeld = (event.modifiers & altGraph) != 0;
    const bool ctrlHeld = (event.modifiers & ctrl) != 0 && !altGraphHeld;
    const bool altHeld = (event.modifiers & alt) != 0 && !altGraphHeld;
    if (event.text < U' ' || event.text == 0x7F) {
        return keyWithoutText(make, (event.modifiers & shift) != 0);
    }
    // On the PC, Alt with a key that types is a 0 and the key's scan code, never the character.
    if (altHeld) return make != 0 ? std::optional<PcKey>(PcKey{0, make}) : std::nullopt;
    if (ctrlHeld) {
        // The BIOS gives Ctrl+A to Ctrl+Z as 1 to 26; Ctrl with other keys types nothing.
        const char32_t lower = event.text | 0x20;
        if (lower < U'a' || lower > U'z') return std::nullopt;
        return PcKey{static_cast<std::uint8_t>(lower - U'a' + 1), make};
    }
    const std::uint8_t character = CodePage437FromUnicode(event.text);
    if (character == 0) return std::nullopt;
    // A key the page could not place gets the code of the key that types it on a US keyboard.
    return PcKey{character, make != 0 ? make : ScanCodeOfCharacter(static_cast<char>(character))};
}

}  // namespace

// Ctrl and Alt count once for both keys of a kind, so they follow the browser's modifier state;
// the two Shift keys have bits of their own and follow their own presses and releases.
void BrowserKeyboard::followModifiers(std::uint8_t modifiers) {
    using namespace browser_modifier;
    std::uint8_t bits = machine.shiftBits & (leftShiftBit | rightShiftBit);
    if (!(modifiers & altGraph)) {
        if (modifiers & ctrl) bits |= ctrlBit;
        if (modifiers & alt) bits |= altBit;
    }
    machine.shiftBits = bits;
}

void BrowserKeyboard::keyDown(const BrowserKeyEvent& event) {
    const std::uint8_t make = Set1MakeCode(event.usage);
    // A held key repeats its make code, as the keyboard does.
    if (make != 0) PressKey(pacing_, make);
    followModifiers(event.modifiers);
    if (const std::optional<PcKey> key = pcKeyOf(make, event)) {
        PushKey(key->character, key->scanCode);
    }
}

void BrowserKeyboard::keyUp(const BrowserKeyEvent& event) {
    followModifiers(event.modifiers);
    if (const std::uint8_t make = Set1MakeCode(event.usage)) ReleaseKey(pacing_, make);
}
