#include "files/dialogues/sprite_load.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/saved_work.h"
#include "editor/core/sprite_store.h"
#include "files/dialogues/dialogue_files.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/png_picture.h"
#include "files/dialogues/text_screen_dialogue.h"
#include "files/formats/sprite_file_format.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr int spriteFileNumber = 3;
constexpr int countColumn = 27;  // just after "Loading... sprite number :"
// Enough for a full table and the first two bytes after it, which tell that more records follow.
constexpr std::size_t longestUsefulFile = longestSpriteFile + 1;
constexpr const char* formerSpritesKept = "Former sprite(s) still in memory restored.";
constexpr const char* startSpriteKept = "The editor starts with a blank sprite.";

// A record goes into its slot as the file layer would read it: the two words and the pixel bytes;
// the slot's room past the pixels keeps what it held.
void storeRecord(int n, const SpriteImage& record) {
    SpriteImage& slot = spriteTable[n];
    slot.width = record.width;
    slot.height = record.height;
    std::copy_n(record.pixels.begin(), pixelCount(record), slot.pixels.begin());
}

std::string oversizedRecordText(int record) {
    return "Sprite " + std::to_string(record) + " has a negative size or more than " +
           std::to_string(spritePixelRoom) + " pixels";
}

// What the check of the file left out, in words, below the running count.
void reportCuts(const SpriteFileContents& contents, int loaded) {
    if (contents.moreThanSlots) {
        PrintText("The file holds more than " + std::to_string(spriteSlots) +
                      " sprites; only the first " + std::to_string(spriteSlots) + " were loaded.",
                  true);
    }
    if (contents.oversizedRecord) {
        PrintText(oversizedRecordText(*contents.oversizedRecord) + ";", true);
        PrintText("the sprites before it were loaded, the rest of the file was not.", true);
    }
    if (contents.cutShort) {
        PrintText("The file ends inside sprite " + std::to_string(loaded) +
                      "; its missing bytes were read as 0.",
                  true);
    }
}

// Reads and checks the whole file first; the sprites in memory change only when it holds at
// least one record that fits a slot. True when every record of the file was loaded and nothing
// needed to be said about it. `unchanged` says what the user has when nothing was loaded.
bool loadNamedFile(const std::string& typed, const char* unchanged) {
    const std::string name = withExtension(typed, ".SPR");
    if (!openExistingFile(spriteFileNumber, name)) {
        PrintText("This file does not exist.", true);
        PrintText(unchanged, true);
        return false;
    }
    const std::string path = ResolveFileName(name);
    const std::vector<std::uint8_t> bytes = readAndCloseFile(spriteFileNumber, longestUsefulFile);
    if (startsWithPngSignature(bytes)) {
        printPngPictureRefusal(name, "sprite file", "import", ".SPR");
        PrintText(unchanged, true);
        return false;
    }
    const SpriteFileContents contents = parseSpriteFile(bytes);
    if (contents.records.empty()) {
        PrintText(
            contents.oversizedRecord ? oversizedRecordText(1) + "." : "This file holds no sprite.",
            true);
        PrintText(unchanged, true);
        return false;
    }
    editor.spriteFileName = upperCase(name);
    editor.spriteFilePath = path;
    PrintText("Loading... sprite number :", false);
    int n = 0;
    for (const SpriteImage& record : contents.records) {
        ++n;
        SetTextCursor(std::nullopt, countColumn);
        PrintNumber(n);
        storeRecord(n, record);
    }
    editor.spriteCount = n;
    selectSprite(1);
    editor.fileLoaded = true;
    noteSpritesSaved();
    if (contents.moreThanSlots || contents.oversizedRecord || contents.cutShort) {
        PrintText("", true);
        reportCuts(contents, n);
        return false;
    }
    return true;
}

void printPressAnyKey() {
    PrintText("", true);
    PrintText("Press any key to continue..", true);
}

}  // namespace

void loadSprites() {
    runOnTextScreen([] {
        try {
            listFiles("*.spr");
            PrintText("Which sprite-file do you wish to load [.SPR] ?", true);
            PrintText("", true);
            const std::string name = trimBlanks(InputLine("\x10 ", false));
            PrintText("", true);
            if (!name.empty()) loadNamedFile(name, formerSpritesKept);
        } catch (const PlatformError& error) {
            printFileError(error, formerSpritesKept);
        }
        printPressAnyKey();
        WaitForKey();
    });
}

void loadSpriteFileAtStart(const std::string& name) {
    const Palette colours = colourRegisters();
    SetDisplayMode(DisplayMode::text);
    PrintText("\x10 " + name, true);
    PrintText("", true);
    bool loadedWhole = false;
    try {
        loadedWhole = loadNamedFile(name, startSpriteKept);
    } catch (const PlatformError& error) {
        printFileError(error, startSpriteKept);
    }
    // The key that ends the message is taken out of the buffer: it was pressed to go on, not to
    // run a command in the editor that has not shown itself yet.
    if (!loadedWhole) {
        printPressAnyKey();
        GetKey();
    }
    SetDisplayMode(DisplayMode::graphics);
    setColourRegisters(colours);
}
