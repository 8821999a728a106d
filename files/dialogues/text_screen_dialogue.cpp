/*
 * Brackets a dialogue with the switch to text mode and back, carrying the colour registers across
 * in a local copy, both on a normal return and on an end request.
 */
#include "files/dialogues/text_screen_dialogue.h"

#include "editor/core/grid.h"
#include "files/dialogues/palette_files.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "platform/system/errors.h"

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
        // Only an end request is caught here, so a dialogue must handle its own PlatformErrors;
        // otherwise the text mode would stay on.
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
