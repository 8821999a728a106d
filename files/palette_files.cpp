/*
 * Loads a palette file into the colour registers, asking for a name when none is given. The name
 * is settled first, then the file is read and parsed, and only then do the registers and the
 * editor's palette name change.
 */
#include "files/palette_files.h"

#include <array>

#include "editor/editor.h"
#include "editor/grid.h"
#include "files/dialogue_files.h"
#include "files/palette_format.h"
#include "platform/colour_registers.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr int paletteFileNumber = 2;

std::string askForPaletteName() {
    ClearDisplay();
    RunCommand("dir *.pal /b");
    PrintText("Enter PAL-file you wish to load ", false);
    std::string name = upperCase(trimBlanks(InputLine("", true)));
    // A name without a dot gets the extension, so "sunset" becomes SUNSET.PAL.
    if (!name.empty() && name.find('.') == std::string::npos)
        name += ".PAL";
    MouseReset();
    MouseShow();
    // The listing and the prompt replaced the editor's picture, so it is drawn again, even after
    // an empty answer.
    redrawScreen();
    return name;
}

}  // namespace

void loadPalette(const std::string& given) {
    MouseHide();
    std::string name = trimBlanks(given);
    if (name.empty())
        name = askForPaletteName();
    if (name.empty())
        return;
    if (!openExistingFile(paletteFileNumber, name)) {
        PrintText("This file does not exist.", true);
        PrintText("Press any key to continue..", true);
        WaitForKey();
        return;
    }
    // Starts as zeros, so registers beyond a short file's end become black.
    std::array<std::uint8_t, paletteFileSize> bytes{};
    FileReadBytes(paletteFileNumber, bytes);
    FileClose(paletteFileNumber);
    const Palette palette = parsePalette(bytes);
    for (int i = 0; i < 256; ++i) {
        SetColorRegister(i, palette[i].red, palette[i].green, palette[i].blue);
    }
    editor.paletteFileName = name;
}

#include "editor/modal.h"

void savePalette() {
    // Not built yet: the command only sounds the error tone, so it is never mistaken for done.
    errorTone();
}
