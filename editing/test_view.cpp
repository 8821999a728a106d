#include "editing/test_view.h"

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"

void forEachTestTile(int w, int h, const std::function<void(int x, int y, int colour)>& tile) {
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y <= 199 - h; y += 2 * h) {
        for (int x = 0; x <= 319 - w; x += 2 * w) tile(x, y, (x / h + y) % 255);
    }
}

void testSprite() {
    MouseHide();
    ClearDisplay();
    // Copies of the sprite, each over a rectangle of its own colour.
    forEachTestTile(editor.spriteWidth, editor.spriteHeight, [](int x, int y, int colour) {
        FillRect(x, y, editor.spriteWidth, editor.spriteHeight, colour);
        PutImageTransparent(x, y, currentSpriteImage());
    });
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
