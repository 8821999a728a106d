#include "platform/web/browser_keyboard.h"

#include <string>

namespace {

PcKeyboard::Modifiers modifiersOf(std::uint8_t modifiers) {
    using namespace browser_modifier;
    const bool altGraph = (modifiers & browser_modifier::altGraph) != 0;
    return {(modifiers & shift) != 0, (modifiers & ctrl) != 0 && !altGraph,
            (modifiers & alt) != 0 && !altGraph, false, (modifiers & numLock) != 0};
}

// What the key types without modifiers, as far as the page can tell: the lower-case letter of a
// letter key, otherwise what it typed.
char32_t layoutCharacterOf(char32_t text) {
    return text >= U'A' && text <= U'Z' ? text - U'A' + U'a' : text;
}

std::string utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

}  // namespace

void BrowserKeyboard::keyDown(const BrowserKeyEvent& event) {
    const PcKeyboard::Modifiers modifiers = modifiersOf(event.modifiers);
    keyboard_.keyDown(event.usage, layoutCharacterOf(event.text), modifiers);
    // A window system types no text with Ctrl either: Ctrl with a letter is a control key.
    const bool typesText = event.text >= U' ' && event.text != 0x7F && !modifiers.ctrl;
    if (typesText) keyboard_.text(utf8Of(event.text).c_str());
}

void BrowserKeyboard::keyUp(const BrowserKeyEvent& event) {
    keyboard_.keyUp(event.usage, modifiersOf(event.modifiers));
}
