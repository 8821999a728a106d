#include "files/text_screen_dialogue.h"

#include "editor/grid.h"
#include "files/palette_files.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

void backToGraphics(const Palette& colours) {
    SetTextCursor(std::nullopt, std::nullopt, false);
    SetDisplayMode(DisplayMode::graphics);
    setColourRegisters(colours);
    redrawScreen();
}

}  // namespace

void runOnTextScreen(const std::function<void()>& dialogue) {
    const Palette colours = colourRegisters();
    MouseHide();
    SetDisplayMode(DisplayMode::text);
    try {
        dialogue();
    } catch (const EndRequest&) {
        // The mouse reset reads the mouse, so it is left to whoever takes the request.
        backToGraphics(colours);
        throw;
    }
    backToGraphics(colours);
    MouseReset();
    MouseShow();
}
