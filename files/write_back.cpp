#include "files/write_back.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/grid.h"
#include "files/file_error_report.h"
#include "files/sprite_file_format.h"
#include "files/write_back_records.h"
#include "files/yes_no_question.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr int scratchFileNumber = 5;
// The rebuilt file is written here and then renamed over the sprite file.
constexpr const char* scratchFileName = "PIXMINT.XXX";

constexpr int oldImageX = 1, newImageX = 160, imageY = 35;

OldSpriteFile readOldFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const PlatformError& error) {
        // A file deleted since it was loaded reads as empty: every sprite then shows as changed.
        if (error.number() != error_number::fileNotFound) throw;
    }
    return splitOldSpriteFile(bytes, editor.spriteCount);
}

void drawFrame(int imageX, const SpriteImage& image) {
    DrawLine(imageX - 1, imageY - 1, image.width + imageX, image.height + imageY, 15,
             LineKind::boxOutline);
}

// Shows the old and the new picture of a changed sprite and asks whether to replace it.
bool replaceConfirmed(int n, const SpriteImage& before, const SpriteImage& after) {
    drawFrame(oldImageX, before);
    drawFrame(newImageX, after);
    SetTextCursor(1, 1);
    PrintText("Sprite", false);
    PrintNumber(n);
    PrintText("was changed since last save.", true);
    SetTextCursor(3, 1);
    PrintText("Before :           After :", true);
    SetTextCursor(12, 1, true);
    PrintText("Replace the changed sprite (y/n) ?", false);
    const bool replace = askYesNo(false) == 'y';
    PrintText("", true);
    if (replace) {
        PrintText("Sprite" + NumberForm(n) + "has been replaced.", true);
    } else {
        PrintText("", true);
        PrintText("", true);
        PrintText("Changes to sprite not saved.", true);
    }
    PrintText("", true);
    PrintText("Press any key to continue..", true);
    GetKey();
    ClearDisplay();
    return replace;
}

void rebuildSpriteFile() {
    const OldSpriteFile old = readOldFile(editor.spriteFilePath);
    if (FileExists(scratchFileName)) FileDelete(scratchFileName);
    FileOpen(scratchFileNumber, scratchFileName);
    for (int n = 1; n <= editor.spriteCount; ++n) {
        FillRect(0, imageY, screenWidth, 64, 0);
        const SpriteImage before = oldRecord(old, n);
        const SpriteImage& after = spriteTable[n];
        PutImage(oldImageX, imageY, before);
        PutImage(newImageX, imageY, after);
        const bool keepOld = recordChanged(before, after) && !replaceConfirmed(n, before, after);
        FileWriteBytes(scratchFileNumber, spriteRecordBytes(keepOld ? before : after));
    }
    FileWriteBytes(scratchFileNumber, old.rest);
    FileClose(scratchFileNumber);
    MoveFileOver(scratchFileName, editor.spriteFilePath);
}

// After a failure the sprite file is as it was; the scratch file goes.
void discardScratchFile() {
    try {
        FileClose(scratchFileNumber);
        if (FileExists(scratchFileName)) FileDelete(scratchFileName);
    } catch (const PlatformError&) {
        // The report of the first failure says what matters; a scratch file left over is
        // deleted by the next write-back.
    }
}

}  // namespace

void writeBackChanges() {
    MouseHide();
    ClearDisplay();
    try {
        rebuildSpriteFile();
    } catch (const PlatformError& error) {
        discardScratchFile();
        ClearDisplay();
        reportFileErrorAndWait(error, "The sprite file was not changed.");
    }
    SetTextCursor(std::nullopt, std::nullopt, false);
    MouseShow();
    redrawScreen();
}
