#include "files/dialogues/write_back.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/yes_no_question.h"
#include "files/formats/sprite_file_format.h"
#include "files/formats/write_back_records.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"
#include "platform/system/state_directory.h"

namespace {

constexpr int oldImageX = 1, newImageX = 160, imageY = 35;
// Below the answers, the file that the answers rewrite.
constexpr int fileNameRow = 20;

OldSpriteFile readOldFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, longestSpriteFile);
    } catch (const PlatformError& error) {
        // A file deleted since it was loaded reads as empty: every sprite then shows as changed.
        if (error.number() != error_number::fileNotFound) throw;
    }
    return parseOldSpriteFile(bytes);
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
    SetTextCursor(fileNameRow, 1);
    PrintText("The sprite file written is", true);
    PrintText(AbsolutePath(editor.spriteFilePath), true);
    SetTextCursor(12, 1, true);
    PrintText("Replace the changed sprite (y/n) ?", false);
    const bool replace = askYesNo(false) == 'y';
    PrintText("", true);
    return replace;
}

void waitForKeyAndClear() {
    PrintText("", true);
    PrintText("Press any key to continue..", true);
    GetKey();
    ClearDisplay();
}

// The write-back under way: the old file, the records decided so far for sprites 1, 2, ..., and
// the bytes last written. The file is written at every answer that replaces a sprite, so that
// the dialogue says a sprite has been replaced only once it has, and whatever ends the program
// at one of its questions leaves the file as the answers before made it.
struct WriteBack {
    OldSpriteFile old;
    std::vector<SpriteImage> records;
    std::optional<std::vector<std::uint8_t>> written;

    void writeFile() {
        std::vector<std::uint8_t> bytes = rebuiltSpriteFile(old, records);
        ReplaceFileContents(editor.spriteFilePath, bytes);
        written = std::move(bytes);
    }
};

void rebuildSpriteFile(WriteBack& writeBack) {
    writeBack.old = readOldFile(editor.spriteFilePath);
    for (int n = 1; n <= editor.spriteCount; ++n) {
        FillRect(0, imageY, screenWidth, 64, 0);
        const SpriteImage before = oldRecord(writeBack.old, n);
        const SpriteImage& after = spriteTable[n];
        PutImage(oldImageX, imageY, before);
        PutImage(newImageX, imageY, after);
        if (!recordChanged(before, after)) {
            writeBack.records.push_back(after);
            continue;
        }
        const bool replace = replaceConfirmed(n, before, after);
        writeBack.records.push_back(replace ? after : before);
        if (replace) {
            writeBack.writeFile();
            PrintText("Sprite" + NumberForm(n) + "has been replaced.", true);
        } else {
            PrintText("", true);
            PrintText("", true);
            PrintText("Changes to sprite not saved.", true);
        }
        waitForKeyAndClear();
    }
    // The file is always rewritten, also when nothing changed; what the last answer wrote needs
    // no second writing.
    if (writeBack.written != rebuiltSpriteFile(writeBack.old, writeBack.records))
        writeBack.writeFile();
}

}  // namespace

void writeBackChanges() {
    MouseHide();
    ClearDisplay();
    WriteBack writeBack;
    try {
        rebuildSpriteFile(writeBack);
    } catch (const PlatformError& error) {
        ClearDisplay();
        reportFileErrorAndWait(error, writeBack.written
                                          ? "The sprites replaced before stay replaced."
                                          : "The sprite file was not changed.");
    }
    SetTextCursor(std::nullopt, std::nullopt, false);
    MouseShow();
    redrawScreen();
}
