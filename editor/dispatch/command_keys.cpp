/*
 * Turns a single typed character into an editor command. eventPass calls runCommandKey inside an
 * open sprites step, so edits made here are recorded when that call returns. Palette commands open
 * a step of their own, which ends the outer one. The functions that give the neighbouring sprite
 * numbers also serve the mouse buttons.
 */
#include "editor/dispatch/command_keys.h"

#include <algorithm>
#include <cctype>

#include "editing/animation_preview.h"
#include "editing/colour_ramp.h"
#include "editing/flood_fill.h"
#include "editing/sprite_information.h"
#include "editing/test_view.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/onion_skin.h"
#include "editor/core/screen_layout.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/menu_bar.h"
#include "editor/dispatch/quit.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/sprite_load.h"
#include "platform/machine/console.h"
#include "platform/machine/mouse.h"

namespace {

// Ctrl+Z and Ctrl+Y type these control codes.
constexpr int ctrlZ = 26;
// Control codes are single characters and pass through tolower unchanged, so they reach the same
// switch as the letters.
constexpr int ctrlY = 25;

void stepSpriteByKey(int number) {
    if (!editor.fileLoaded) return;
    MouseHide();
    eraseGridArea();
    // Runs while the old sprite is still current; the second call, after selectSprite, draws the
    // new number.
    drawSpriteNumber(7);
    selectSprite(number);
    redrawScreen();
    drawSpriteNumber(0);
    editor.cursorColumn = editor.cursorRow = 0;
    MouseShow();
}

void changeColourIntoAnother() {
    MouseHide();
    ClearDisplay();
    PrintText("Change a color into another", true);
    PrintText("", true);
    // Esc or an empty answer at either prompt leaves the sprite as it is.
    if (const auto from = InputNumber("Color number to change:", false)) {
        // The answer is tested for being there, not for its value, so color 0 can be given.
        if (const auto to = InputNumber("Change it into color:", false)) replaceColour(*from, *to);
    }
    MouseShow();
    redrawScreen();
}

}  // namespace

int previousSpriteNumber() {
    // Goes round from 1 to the last sprite: with 5 sprites, 1 gives 5 and 3 gives 2. A count of 0
    // gives 1.
    return editor.currentSprite == 1 ? std::max(editor.spriteCount, 1) : editor.currentSprite - 1;
}

int nextSpriteNumber() {
    // The last sprite, or a current one beyond the count, leads back to 1.
    return editor.currentSprite < editor.spriteCount ? editor.currentSprite + 1 : 1;
}

void runCommandKey(const std::string& key) {
    if (key.size() != 1) return;
    // The cast keeps characters above 127 from reaching tolower as negative values, for which it
    // is undefined.
    switch (std::tolower(static_cast<unsigned char>(key[0]))) {
        case 'c':
            fillSprite(editor.currentColour);
            drawGrid();
            break;
        case 't':
            testSprite();
            break;
        case 'i':
            MouseHide();
            drawSidePanelPressed(SidePanel::info);
            MouseShow();
            showSpriteInformation();
            redrawScreen();
            break;
        case 'l':
            loadSprites();
            editor.cursorColumn = editor.cursorRow = 0;
            break;
        case 's':
            saveSpritesCommand();
            break;
        case '<':
        case ',':
            stepSpriteByKey(previousSpriteNumber());
            break;
        case '>':
        case '.':
            stepSpriteByKey(nextSpriteNumber());
            break;
        case 'n':
            newSprites();
            break;
        case 'q':
            quitEditor();
            break;
        case 'x':
            changeColourIntoAnother();
            break;
        case 'p':
            // Opening the palette step closes the sprites step around this key, so anything done
            // to the sprites after it in the same command would go unrecorded.
            recordUndoStep(UndoScope::palette, [] { loadPalette(""); });
            redrawScreen();
            break;
        case 'f':
            floodFillAtPointer();
            break;
        case 'a':
            previewAnimation();
            break;
        case 'o':
            toggleOnionSkin();
            break;
        case 'g':
            recordUndoStep(UndoScope::palette, [] { pickColourRamp(); });
            break;
        case ctrlZ:
            // Closes the step eventPass opened for this key. That step is empty and records
            // nothing, so the undo itself does not become a step.
            undoLastStep();
            break;
        case ctrlY:
            redoLastStep();
            break;
        default:
            break;
    }
}
