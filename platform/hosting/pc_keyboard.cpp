#include "platform/hosting/pc_keyboard.h"

#include "platform/hosting/bios_keys.h"
#include "platform/hosting/code_page_437.h"
#include "platform/hosting/host_input.h"
#include "platform/hosting/set1_scan_codes.h"
#include "platform/machine/keyboard.h"

namespace {

constexpr std::uint8_t shiftBits = 1 | 2, ctrlBit = 4, altBit = 8;

// One code point from UTF-8 text; advances the pointer. Malformed bytes give 0.
char32_t nextCodePoint(const unsigned char*& text) {
    const unsigned char first = *text++;
    if (first < 0x80) return first;
    const int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0;
    char32_t value = first & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80) return 0;
        value = value << 6 | (*text++ & 0x3F);
    }
    return value;
}

// Whether the key types this by itself or with Shift, as far as case tells.
bool keysOwnCharacter(char32_t typed, char32_t layoutCharacter) {
    const char32_t lower = typed >= 'A' && typed <= 'Z' ? typed - 'A' + 'a' : typed;
    return lower == layoutCharacter;
}

}  // namespace

// Ctrl and Alt count once for both keys of a kind, so they follow the host's modifier state; the
// two Shift keys have bits of their own and follow their own presses and releases.
void PcKeyboard::followModifiers(Modifiers modifiers) {
    std::uint8_t bits = machine.shiftBits & shiftBits;
    if (modifiers.ctrl) bits |= ctrlBit;
    if (modifiers.leftAlt || modifiers.rightAlt) bits |= altBit;
    machine.shiftBits = bits;
}

void PcKeyboard::completeAltPress() {
    if (!altPress_) return;
    PushKey(altPress_->key.character, altPress_->key.scanCode);
    altPress_.reset();
}

void PcKeyboard::keyDown(int usbUsage, char32_t layoutCharacter, Modifiers modifiers) {
    completeAltPress();
    const std::uint8_t make = Set1MakeCode(usbUsage);
    typingKey_ = make;
    // A held key repeats its make code, as the keyboard does.
    if (make != 0) PressKey(pacing_, make);
    followModifiers(modifiers);

    const bool alt = modifiers.leftAlt || modifiers.rightAlt;
    if (const auto key = BiosKeyWithoutText(
            usbUsage, {modifiers.shift, modifiers.ctrl, alt, modifiers.numLock})) {
        PushKey(key->character, key->scanCode);
    } else if (alt) {
        if (const auto altKey = BiosAltKey(usbUsage)) {
            altPress_ = AltPress{*altKey, layoutCharacter, modifiers.leftAlt && !modifiers.ctrl};
        }
    } else if (modifiers.ctrl && layoutCharacter >= 'a' && layoutCharacter <= 'z') {
        // Control characters are no text to a window system; the BIOS gives Ctrl+A to Ctrl+Z as
        // 1 to 26.
        PushKey(static_cast<std::uint8_t>(layoutCharacter - 'a' + 1), make);
    }
}

void PcKeyboard::keyUp(int usbUsage, Modifiers modifiers) {
    followModifiers(modifiers);
    if (const std::uint8_t make = Set1MakeCode(usbUsage)) ReleaseKey(pacing_, make);
}

void PcKeyboard::text(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        const char32_t typed = nextCodePoint(text);
        if (altPress_) {
            const bool altKey =
                altPress_->surelyAlt || keysOwnCharacter(typed, altPress_->layoutCharacter);
            if (altKey) {
                completeAltPress();
                typingKey_ = 0;
                continue;
            }
            altPress_.reset();  // AltGr typed a character of the layout
        }
        const std::uint8_t character = CodePage437FromUnicode(typed);
        if (character == 0) continue;
        // A key that the layout moved or that the window system made up for one character has
        // no scan code of its own; it gets the code of the key that types it on a US keyboard.
        const std::uint8_t scanCode =
            typingKey_ != 0 ? typingKey_ : ScanCodeOfCharacter(static_cast<char>(character));
        PushKey(character, scanCode);
        typingKey_ = 0;
    }
}

void PcKeyboard::endOfEvents() {
    completeAltPress();
}
