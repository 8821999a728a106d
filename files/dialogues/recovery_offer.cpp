#include "files/dialogues/recovery_offer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/recovery_copy.h"
#include "files/dialogues/saved_files.h"
#include "files/dialogues/yes_no_question.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/system/errors.h"
#include "platform/system/shown_path.h"

namespace {

// The sprites are shown in a row between text rows 7 and 16, each in a frame of colour 15.
constexpr int pictureTop = 57;
constexpr int tallestPicture = 64;
constexpr int questionRow = 18;

void printIntroduction(const std::string& ending) {
    PrintText("Work that was not saved in this folder", true);
    PrintText("was kept when pixmint last ended" + ending, true);
}

std::string spritesLine(const RecoveredWork& work) {
    const int count = std::max(work.spriteCount, 1);
    std::string line = std::to_string(count) + (count == 1 ? " sprite" : " sprites");
    return line + (work.fileLoaded ? " of " + work.spriteFileName : ", in no file yet");
}

// As many sprites as fit the row, left to right, each framed like the write-back's pictures.
void drawPictures(const RecoveredWork& work) {
    int x = 1;
    for (const SpriteImage& sprite : work.sprites) {
        if (sprite.width < 1 || sprite.height < 1 || sprite.height > tallestPicture) continue;
        if (x + sprite.width + 1 >= screenWidth) break;
        PutImage(x, pictureTop, sprite);
        DrawLine(x - 1, pictureTop - 1, x + sprite.width, pictureTop + sprite.height, 15,
                 LineKind::boxOutline);
        x += sprite.width + 4;
    }
}

void bringBack(const RecoveredWork& work) {
    for (std::size_t i = 0; i < work.sprites.size(); ++i)
        spriteTable[static_cast<int>(i) + 1] = work.sprites[i];
    editor.spriteCount = work.spriteCount;
    editor.fileLoaded = work.fileLoaded;
    editor.spriteFileName = work.spriteFileName;
    editor.spriteFilePath = work.spriteFilePath;
    editor.paletteFileName = work.paletteFileName;
    editor.selection = Selection{};
    selectSprite(work.currentSprite);
    editor.cursorColumn = editor.cursorRow = 0;
    setColourRegisters(work.colours);
    // The work is saved where it equals what its files hold now.
    if (editor.fileLoaded) noteWhatTheSpriteFileHolds();
    noteWhatThePaletteFileHolds();
}

void offerWork(const RecoveredWork& work) {
    const Palette startColours = colourRegisters();
    setColourRegisters(work.colours);
    ClearDisplay();
    printIntroduction(":");
    PrintText("", true);
    PrintText(spritesLine(work), true);
    PrintText("and the colors, palette file " + ShownPath(work.paletteFileName), true);
    drawPictures(work);
    SetTextCursor(questionRow + 2, 1);
    PrintText("With n it stays until a save or new", true);
    PrintText("work in this folder replaces it.", true);
    SetTextCursor(questionRow, 1, true);
    PrintText("Bring it back (y/n) ?", false);
    const bool back = askYesNo(false, true) == 'y';
    SetTextCursor(std::nullopt, std::nullopt, false);
    if (back) {
        bringBack(work);
    } else {
        setColourRegisters(startColours);
    }
}

void reportUnusableCopy(const std::string& reason) {
    ClearDisplay();
    printIntroduction(",");
    PrintText("but that copy cannot be used:", true);
    PrintText("", true);
    PrintText(WithoutInternalPaths(reason), true);
    PrintText("", true);
    PrintText("It was left as it is:", true);
    PrintText(ShownPath(recoveryCopyPath()), true);
    PrintText("", true);
    PrintText("Press any key to continue..", true);
    GetKey();
}

}  // namespace

void offerRecoveredWork() {
    const auto found = readRecoveryCopy();
    if (!found) return;
    MouseHide();
    if (const auto* work = std::get_if<RecoveredWork>(&*found)) {
        offerWork(*work);
    } else {
        reportUnusableCopy(std::get<std::string>(*found));
    }
    redrawScreen();
    MouseShow();
}
