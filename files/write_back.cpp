#include "files/write_back.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/grid.h"
#include "files/file_error_report.h"
#include "files/sprite_file_format.h"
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

// The sprite file as it is now: the records that fit a slot, read as LOAD reads them, and the
// bytes that follow the first spriteCount of them. Those bytes (records LOAD left out, a
// trailing byte) are written back unchanged after the sprites.
struct OldFile {
    SpriteFileContents contents;
    std::vector<std::uint8_t> rest;
};

OldFile readOldFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const PlatformError& error) {
        // A file deleted since it was loaded reads as empty: every sprite then shows as changed.
        if (error.number() != error_number::fileNotFound)
            throw;
    }
    OldFile old{parseSpriteFile(bytes), {}};
    std::size_t used = 0;
    const std::size_t compared = std::min<std::size_t>(
        old.contents.records.size(), static_cast<std::size_t>(editor.spriteCount));
    for (std::size_t k = 0; k < compared; ++k)
        used += 4 + pixelCount(old.contents.records[k]);
    if (used < bytes.size())
        old.rest.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
    return old;
}

// Record n of the old file; a record the file no longer holds is 0 × 0.
SpriteImage oldRecord(const OldFile& old, int n) {
    const auto& records = old.contents.records;
    return static_cast<std::size_t>(n) <= records.size() ? records[static_cast<std::size_t>(n - 1)]
                                                         : SpriteImage{};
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
    const OldFile old = readOldFile(editor.spriteFilePath);
    if (FileExists(scratchFileName))
        FileDelete(scratchFileName);
    FileOpen(scratchFileNumber, scratchFileName);
    for (int n = 1; n <= editor.spriteCount; ++n) {
        FillRect(0, imageY, screenWidth, 64, 0);
        const SpriteImage before = oldRecord(old, n);
        const SpriteImage& after = spriteTable[n];
        PutImage(oldImageX, imageY, before);
        PutImage(newImageX, imageY, after);
        const std::vector<std::uint8_t> oldBytes = spriteRecordBytes(before);
        const std::vector<std::uint8_t> newBytes = spriteRecordBytes(after);
        const bool keepOld = oldBytes != newBytes && !replaceConfirmed(n, before, after);
        FileWriteBytes(scratchFileNumber, keepOld ? oldBytes : newBytes);
    }
    FileWriteBytes(scratchFileNumber, old.rest);
    FileClose(scratchFileNumber);
    MoveFileOver(scratchFileName, editor.spriteFilePath);
}

// After a failure the sprite file is as it was; the scratch file goes.
void discardScratchFile() {
    try {
        FileClose(scratchFileNumber);
        if (FileExists(scratchFileName))
            FileDelete(scratchFileName);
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
