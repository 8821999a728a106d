#include "editing/colour_ramp.h"

#include <cstdlib>
#include <string>

#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/screen_layout.h"
#include "platform/machine/console.h"
#include "platform/machine/mouse.h"

namespace {

constexpr int leftButton = 1;
constexpr int rightButton = 2;

// The exact blend a × (n − k) ÷ n + b × k ÷ n, rounded half up in whole numbers.
std::uint8_t blend(int a, int b, int k, int n) {
    return static_cast<std::uint8_t>((2 * (a * (n - k) + b * k) + n) / (2 * n));
}

// Waits for a left click on a swatch and gives its register, or nothing after Esc or the right
// button; the button is up again when it returns.
std::optional<int> pickSwatch() {
    for (;;) {
        const bool escape = escapeTyped();
        const MouseReading m = MouseState();
        const std::optional<int> swatch = paletteSwatchAt(m.x, m.y);
        if (escape || (m.buttons & rightButton) != 0) {
            waitForRelease();
            return std::nullopt;
        }
        if (m.buttons == leftButton && swatch) {
            waitForRelease();
            return swatch;
        }
    }
}

}  // namespace

void spreadColours(std::array<Rgb6, 256>& registers, int first, int last) {
    const int n = std::abs(last - first);
    const int step = last > first ? 1 : -1;
    const Rgb6 a = registers[static_cast<std::size_t>(first)];
    const Rgb6 b = registers[static_cast<std::size_t>(last)];
    for (int k = 1; k < n; ++k) {
        registers[static_cast<std::size_t>(first + step * k)] = {
            blend(a.red, b.red, k, n), blend(a.green, b.green, k, n), blend(a.blue, b.blue, k, n)};
    }
}

void pickColourRamp(std::optional<int> first) {
    waitForRelease();
    MouseHide();
    SetTextCursor(1, 1, false);
    PrintText("Ramp from color:", false);
    MouseShow();
    if (!first) first = pickSwatch();
    std::optional<int> last;
    if (first) {
        MouseHide();
        markSwatch(*first);
        PrintText(NumberForm(*first) + "to color:", false);
        MouseShow();
        last = pickSwatch();
    }
    if (first && last) {
        std::array<Rgb6, 256> registers = GetColorRegisters();
        spreadColours(registers, *first, *last);
        for (int i = 0; i < 256; ++i) {
            const Rgb6 colour = registers[static_cast<std::size_t>(i)];
            SetColorRegister(i, colour.red, colour.green, colour.blue);
        }
    }
    redrawScreen();
}
