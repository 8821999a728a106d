/*
 * Opens the pull-down menu whose title was pressed and carries out the chosen entry. runMenuBar
 * finds the title from the position it is given, and each menu function switches on the number of
 * the entry, counted from 1, with 0 for no choice. The texts and the case labels must therefore
 * keep the same order. eventPass wraps the whole run in a sprites undo step. newSprites and
 * saveSpritesCommand also serve the keyboard commands.
 */
#include "editor/dispatch/menu_bar.h"

#include <string>
#include <string_view>

#include "editing/rotate_mirror.h"
#include "editing/selection.h"
#include "editing/size_dialogs.h"
#include "editing/test_view.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/modal.h"
#include "editor/core/screen_places.h"
#include "editor/core/sprite_store.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/quit.h"
#include "editor/dispatch/tools.h"
#include "files/dialogues/options.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/saved_files.h"
#include "files/dialogues/sprite_load.h"
#include "files/dialogues/sprite_save.h"
#include "files/dialogues/write_back.h"
#include "platform/system/errors.h"
#include "text13_2/frame.h"
#include "text13_2/menu.h"

namespace {

namespace places = editing_screen;

// Draws the title pressed and opens its menu; gives the entry chosen, or 0.
int openMenu(const places::MenuTitle& title, std::string_view entries) {
    // The button stays drawn as pressed while the menu is open; the caller's redraw restores it.
    DrawButton(title.button, pressed);
    return PullDownMenu(title.menu.x, title.menu.y, entries);
}

void fileMenu() {
    switch (openMenu(places::fileTitle, "NEW`LOAD`SAVE`EXIT")) {
        case 1:
            newSprites();
            break;
        case 2:
            loadSprites();
            editor.cursorColumn = editor.cursorRow = 0;
            redrawScreen();
            break;
        case 3:
            saveSpritesCommand();
            redrawScreen();
            break;
        case 4:
            quitEditor();
            break;
        default:
            redrawScreen();
            break;
    }
}

void rotateMenu() {
    // Opened from the DRAW menu's second entry. The one redraw at the end clears both menus, also
    // when nothing was chosen.
    switch (PullDownMenu(places::rotateMenu.x, places::rotateMenu.y, "ROTATE LEFT`ROTATE RIGHT ")) {
        case 1:
            rotateSprite(-1);
            break;
        case 2:
            rotateSprite(+1);
            break;
        default:
            break;
    }
    redrawScreen();
}

void drawMenu() {
    switch (openMenu(places::drawTitle,
                     "FILL SPRITE`ROTATE SPRITE`SET SPRITE SIZE`STRETCH SPRITE`TEST SPRITE`"
                     "LOAD PALETTE`SAVE PALETTE")) {
        case 1:
            fillSprite(editor.currentColour);
            redrawScreen();
            break;
        case 2:
            rotateMenu();
            break;
        case 3:
            // Clears the open menu from the screen before the size dialogue starts.
            redrawScreen();
            setSpriteSize();
            redrawScreen();
            break;
        case 4:
            stretchSprite();
            redrawScreen();
            break;
        case 5:
            // The button that chose the entry must be up again before the test view begins.
            waitForRelease();
            testSprite();
            redrawScreen();
            break;
        case 6:
            // Ends the sprites step that eventPass holds open and records the palette as a
            // separate step.
            recordUndoStep(UndoScope::palette, [] { loadPalette(""); });
            redrawScreen();
            break;
        case 7:
            savePalette();
            break;
        default:
            redrawScreen();
            break;
    }
}

void toolsMenu() {
    const int choice = openMenu(places::toolsTitle, toolsMenuEntries());
    // No choice keeps the current tool. toolOfMenuEntry has to number the tools as
    // toolsMenuEntries lists them.
    if (choice != 0) editor.currentTool = toolOfMenuEntry(choice);
    redrawScreen();
}

void editMenu() {
    // A selection.sprite of 0 means that nothing is selected. The title has not been drawn pressed
    // yet, so no redraw is needed.
    if (editor.selection.sprite == 0) {
        errorTone();
        // eventPass calls the menu bar again on each pass while the button is down, so without
        // this wait the tone would repeat.
        waitForRelease();
        return;
    }
    switch (openMenu(places::editTitle, "PASTE`COPY`DELETE`CLEAR CLIPBOARD")) {
        case 1:
            pasteClipboard();
            break;
        case 2:
            copySelection();
            break;
        case 3:
            deleteSelection();
            break;
        case 4:
            clearClipboard();
            break;
        default:
            break;
    }
    redrawScreen();
}

// Each text names what choosing the entry will do, the opposite of the present setting: with
// showGrid at 1 the entry reads HIDE GRID.
std::string optionsEntries() {
    std::string entries = editor.showGrid == 1 ? "HIDE GRID`" : "SHOW GRID`";
    entries += editor.showSolids == 1 ? "SHOW OUTLINES ONLY`" : "SHOW SOLIDS`";
    entries += editor.showMouseLocation == 1 ? "HIDE MOUSE LOCATION`" : "SHOW MOUSE LOCATION`";
    return entries + "SAVE OPTIONS";
}

void optionsMenu() {
    DrawButton(places::optionsTitle.button, pressed);
    waitForRelease();
    switch (
        PullDownMenu(places::optionsTitle.menu.x, places::optionsTitle.menu.y, optionsEntries())) {
        case 1:
            // Flips between 0 and 1, which are the only values these settings may hold for the
            // flip and the entry texts to agree.
            editor.showGrid ^= 1;
            break;
        case 2:
            editor.showSolids ^= 1;
            break;
        case 3:
            editor.showMouseLocation ^= 1;
            break;
        case 4:
            saveOptions();
            break;
        default:
            break;
    }
    redrawScreen();
}

}  // namespace

void runMenuBar(int x, int y, int buttons, const std::string& key) {
    // FILE opens with the left button only; the space bar opens the other menus.
    if (buttons == 1 && places::fileTitle.button.press.contains(x, y)) fileMenu();
    if (buttons != 1 && key != " ") return;
    if (places::drawTitle.button.press.contains(x, y)) {
        drawMenu();
    } else if (places::toolsTitle.button.press.contains(x, y)) {
        toolsMenu();
    } else if (places::editTitle.button.press.contains(x, y)) {
        editMenu();
    } else if (places::optionsTitle.button.press.contains(x, y)) {
        optionsMenu();
    }
}

// Starts over with one blank sprite of the present editing size. The other slots keep their pixels
// and merely fall outside spriteCount. The file names and the palette stay as they are.
void newSprites() {
    editor.spriteCount = 1;
    // Set before fillSprite, which is given no sprite number and must find slot 1 current and
    // already sized.
    editor.currentSprite = 1;
    spriteTable[1].width = static_cast<std::int16_t>(editor.spriteWidth);
    spriteTable[1].height = static_cast<std::int16_t>(editor.spriteHeight);
    // From here on SAVE goes through saveSprites instead of writing back to the loaded file, and
    // the keys and buttons that step through sprites do nothing.
    editor.fileLoaded = false;
    fillSprite(0);
    redrawScreen();
}

void saveSpritesCommand() {
    if (editor.fileLoaded) {
        // What the file holds afterwards tells which sprites were saved: those answered "n" were
        // not. Each "y" is written at once, so this holds also when an end request cut the
        // dialogue short.
        try {
            writeBackChanges();
        } catch (const EndRequest&) {
            noteWhatTheSpriteFileHolds();
            // The request must travel on to recordUndoStep in eventPass, which abandons the open
            // step and passes it further.
            throw;
        }
        noteWhatTheSpriteFileHolds();
    } else {
        saveSprites();
    }
}
