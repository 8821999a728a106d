#include "platform/sdl_keyboard.h"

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

// Keys that type no text: the BIOS gives them a control character or 0 and their scan code.
std::optional<PcKey> keyWithoutText(SDL_Keycode key, std::uint16_t modifiers) {
    switch (key) {
        case SDLK_ESCAPE:
            return PcKey{27, scan_code::escape};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return PcKey{13, scan_code::enter};
        case SDLK_BACKSPACE:
            return PcKey{8, scan_code::backspace};
        case SDLK_TAB:
            return PcKey{(modifiers & KMOD_SHIFT) ? std::uint8_t{0} : std::uint8_t{9},
                         scan_code::tab};
        case SDLK_UP:
            return PcKey{0, scan_code::up};
        case SDLK_DOWN:
            return PcKey{0, scan_code::down};
        case SDLK_LEFT:
            return PcKey{0, scan_code::left};
        case SDLK_RIGHT:
            return PcKey{0, scan_code::right};
        case SDLK_HOME:
            return PcKey{0, 71};
        case SDLK_END:
            return PcKey{0, 79};
        case SDLK_PAGEUP:
            return PcKey{0, 73};
        case SDLK_PAGEDOWN:
            return PcKey{0, 81};
        case SDLK_INSERT:
            return PcKey{0, 82};
        case SDLK_DELETE:
            return PcKey{0, 83};
        case SDLK_F11:
            return PcKey{0, 133};
        case SDLK_F12:
            return PcKey{0, 134};
        default:
            break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        return PcKey{0, static_cast<std::uint8_t>(59 + (key - SDLK_F1))};
    }
    return std::nullopt;
}

// With Num Lock off the keypad's digit keys are the cursor keys of the same scan codes.
bool isKeypadWithoutNumLock(SDL_Keycode key, std::uint16_t modifiers) {
    if (modifiers & KMOD_NUM) return false;
    return (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD;
}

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

}  // namespace

// Ctrl and Alt count once for both keys of a kind, so they follow SDL's modifier state; the two
// Shift keys have bits of their own and follow their own presses and releases.
void SdlKeyboard::followModifiers(std::uint16_t modifiers) {
    std::uint8_t bits = machine.shiftBits & (leftShiftBit | rightShiftBit);
    if (modifiers & KMOD_CTRL) bits |= ctrlBit;
    if (modifiers & KMOD_ALT) bits |= altBit;
    machine.shiftBits = bits;
}

void SdlKeyboard::keyDown(const SDL_KeyboardEvent& event) {
    const std::uint8_t make = Set1MakeCode(event.keysym.scancode);
    const std::uint16_t modifiers = event.keysym.mod;
    typingKey_ = make;
    // A held key repeats its make code, as the keyboard does.
    if (make != 0) PressKey(pacing_, make);
    followModifiers(modifiers);

    const SDL_Keycode key = event.keysym.sym;
    if (const auto pcKey = keyWithoutText(key, modifiers)) {
        PushKey(pcKey->character, pcKey->scanCode);
    } else if (isKeypadWithoutNumLock(key, modifiers)) {
        PushKey(0, make);
    } else if ((modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && key >= SDLK_a &&
               key <= SDLK_z) {
        // Control characters are no text to SDL; the BIOS gives Ctrl+A to Ctrl+Z as 1 to 26.
        PushKey(static_cast<std::uint8_t>(key - SDLK_a + 1), make);
    }
}

void SdlKeyboard::keyUp(const SDL_KeyboardEvent& event) {
    followModifiers(event.keysym.mod);
    if (const std::uint8_t make = Set1MakeCode(event.keysym.scancode)) ReleaseKey(pacing_, make);
}

void SdlKeyboard::textInput(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        const std::uint8_t character = CodePage437FromUnicode(nextCodePoint(text));
        if (character == 0) continue;
        // A key that the layout moved or that the window system made up for one character has
        // no scan code of its own; it gets the code of the key that types it on a US keyboard.
        const std::uint8_t scanCode =
            typingKey_ != 0 ? typingKey_ : ScanCodeOfCharacter(static_cast<char>(character));
        PushKey(character, scanCode);
        typingKey_ = 0;
    }
}
