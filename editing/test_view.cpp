#include "editing/test_view.h"

#include "editor/editor.h"
#include "editor/grid.h"
#include "editor/modal.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

// Copies of the sprite at every second place across and down, each over a rectangle of its own
// colour, with gaps of the background between them. The colour divides the tile's x by the
// sprite's height and wraps at 255, as the view always has.
void drawTiles() {
    const int w = editor.spriteWidth, h = editor.spriteHeight;
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y <= 199 - h; y += 2 * h) {
        for (int x = 0; x <= 319 - w; x += 2 * w) {
            FillRect(x, y, w, h, (x / h + y) % 255);
            PutImageTransparent(x, y, currentSpriteImage());
        }
    }
}

}  // namespace

void testSprite() {
    MouseHide();
    ClearDisplay();
    drawTiles();
    // The key that ends the view is taken out of the buffer, so it runs no command.
    for (;;) {
        const bool buttonDown = MouseState().buttons != 0;
        const bool keyTaken = !PollKey().empty();
        if (buttonDown || keyTaken) break;
    }
    waitForRelease();
    MouseShow();
    redrawScreen();
}
