/*
 * Asks for a file name on the text screen and writes the current sprite there as one record. The
 * record is built before any question about the file; whether the name can be opened then chooses
 * between creating a file and the overwrite-or-append questions. Each path that writes goes
 * through ReplaceFileContents and only afterwards calls noteSpritesSaved and prints its success
 * message, so a PlatformError skips both and ends in the handler of saveSprites.
 */
#include "files/dialogues/sprite_save.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/saved_work.h"
#include "files/dialogues/dialogue_files.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/text_screen_dialogue.h"
#include "files/dialogues/yes_no_question.h"
#include "files/formats/sprite_file_format.h"
#include "platform/dos/numbered_files.h"
#include "platform/machine/console.h"
#include "platform/machine/keyboard.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr int spriteFileNumber = 4;

// The current sprite at the size on the grid, as one record.
std::vector<std::uint8_t> currentSpriteRecord() {
    // The size fields of this copy are replaced by the editor's before the bytes are made; the
    // sprite table itself is not touched here.
    SpriteImage sprite = currentSpriteImage();
    sprite.width = static_cast<std::int16_t>(editor.spriteWidth);
    sprite.height = static_cast<std::int16_t>(editor.spriteHeight);
    return spriteRecordBytes(sprite);
}

void saveIntoNewFile(const std::string& name, const std::vector<std::uint8_t>& record) {
    PrintText("This file does not exist yet.", true);
    PrintText("Do you wish to create this file (y/n) ?", true);
    if (askYesNo(true) == 'n') return;
    ReplaceFileContents(name, record);
    noteSpritesSaved();
    PrintText("", true);
    PrintText("Sprite added to " + name, true);
}

// Overwriting and appending both replace the whole file, so that a failure leaves it as it was.
void saveIntoExistingFile(const std::string& name, const std::vector<std::uint8_t>& record) {
    PrintText("", true);
    PrintText("This file already exists !", true);
    SetTextCursor(std::nullopt, std::nullopt, true);
    PrintText("Do you wish to overwrite " + name + " (y/n) ?", true);
    if (askYesNo(true) == 'y') {
        ReplaceFileContents(name, record);
        noteSpritesSaved();
        PrintText("Sprite written to " + name, true);
        return;
    }
    PrintText("Do you wish to append your sprite to " + name + " (y/n) ?", true);
    // Declining both questions returns before the file is read or written, and the work is not
    // noted as saved.
    if (askYesNo(true) == 'n') return;
    // A file longer than a full table of sprites could not give the new one back to LOAD.
    std::vector<std::uint8_t> bytes = ReadWholeFile(name, longestSpriteFile);
    if (!endsWithWholeRecord(bytes)) {
        // After a stray byte or a damaged record the new record could not be read back.
        PrintText("The file does not end with a whole sprite record, so a sprite", true);
        PrintText("added to it could not be loaded again. The file was left as it was.", true);
        return;
    }
    // The old bytes stay in front unchanged: in a file of two records the new sprite becomes the
    // third.
    bytes.insert(bytes.end(), record.begin(), record.end());
    ReplaceFileContents(name, bytes);
    noteSpritesSaved();
    PrintText("", true);
    PrintText("Sprite added to " + name, true);
}

void saveIntoFile(const std::string& name) {
    const std::vector<std::uint8_t> record = currentSpriteRecord();
    if (openExistingFile(spriteFileNumber, name)) {
        // Opening serves only to learn whether the file exists. The number is released before the
        // questions, because reading and replacing go by name.
        FileClose(spriteFileNumber);
        saveIntoExistingFile(name, record);
    } else {
        saveIntoNewFile(name, record);
    }
}

}  // namespace

void saveSprites() {
    runOnTextScreen([] {
        try {
            PrintText("In which file do you wish to save the sprite(s) ?  [.SPR]", true);
            PrintText("", true);
            const std::string name = upperCase(trimBlanks(InputLine("\x10 ", false)));
            PrintText("", true);
            // Typing "hero" gives "HERO.SPR". An empty or all-blank name writes nothing and goes
            // straight to the key prompt.
            if (!name.empty()) saveIntoFile(withExtension(name, ".SPR"));
        } catch (const PlatformError& error) {
            printFileError(error, "The sprite was not saved; the sprites in memory are unchanged.");
        }
        PrintText("", true);
        PrintText("Press any key to continue..", true);
        GetKey();
    });
}
