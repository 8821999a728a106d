#include "platform/window/sdl_keyboard.h"

namespace {

PcKeyboard::Modifiers modifiersOf(std::uint16_t modifiers) {
    return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
            (modifiers & KMOD_LALT) != 0, (modifiers & KMOD_RALT) != 0,
            (modifiers & KMOD_NUM) != 0};
}

// SDL names a key that types a character by that character, others by their scan code.
char32_t layoutCharacterOf(SDL_Keycode key) {
    return (key & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<char32_t>(key);
}

}  // namespace

void SdlKeyboard::keyDown(const SDL_KeyboardEvent& event) {
    keyboard_.keyDown(event.keysym.scancode, layoutCharacterOf(event.keysym.sym),
                      modifiersOf(event.keysym.mod));
}

void SdlKeyboard::keyUp(const SDL_KeyboardEvent& event) {
    keyboard_.keyUp(event.keysym.scancode, modifiersOf(event.keysym.mod));
}
