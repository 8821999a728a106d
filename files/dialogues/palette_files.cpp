/*
 * Loads and saves the palette, with the colour registers as the working copy between file and
 * screen. Loading settles on a name, opens and reads the file, refuses a PNG picture and only then
 * sets the registers. Saving asks for a name, checks whether the file exists, asks before
 * overwriting and writes the registers out. Both keep editor.paletteFileName up to date and call
 * noteColoursSaved once the registers and the file have been brought together.
 */
#include "files/dialogues/palette_files.h"

#include <optional>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/saved_work.h"
#include "files/dialogues/dialogue_files.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/png_picture.h"
#include "files/dialogues/yes_no_question.h"
#include "files/formats/palette_format.h"
#include "platform/dos/numbered_files.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr int paletteFileNumber = 2;

// The listing of the palette files and the prompt of LOAD PALETTE, over the graphics screen.
std::string askForPaletteName() {
    ClearDisplay();
    listFiles("*.pal");
    PrintText("Enter PAL-file you wish to load ", false);
    std::string name = upperCase(trimBlanks(InputLine("", true)));
    // An empty answer has to stay empty, as it means that nothing is to be loaded; withExtension
    // would turn it into ".PAL".
    if (!name.empty()) name = withExtension(name, ".PAL");
    MouseReset();
    MouseShow();
    // The listing and the prompt have replaced the editor's picture, so it is redrawn even when no
    // name was typed.
    redrawScreen();
    return name;
}

enum class PaletteRead { loaded, missing, pngPicture };

// Reads the named file into the colour registers, unless it is missing or a PNG picture.
PaletteRead readPaletteFile(const std::string& name) {
    // On a missing file nothing is left open; otherwise readAndCloseFile frees the number before
    // the bytes are looked at.
    if (!openExistingFile(paletteFileNumber, name)) return PaletteRead::missing;
    const std::vector<std::uint8_t> bytes = readAndCloseFile(paletteFileNumber, paletteFileSize);
    // Tested before the registers are touched, so a refused picture leaves the current colours as
    // they are.
    if (startsWithPngSignature(bytes)) return PaletteRead::pngPicture;
    setColourRegisters(parsePalette(bytes));
    return PaletteRead::loaded;
}

// Asks for the name to save under, with the palette files listed above; upper case, ".PAL"
// added. Empty when the user typed nothing.
std::string askForSaveName() {
    listFiles("*.pal");
    PrintText("Save the palette to ", false);
    SetTextCursor(std::nullopt, std::nullopt, true);
    const std::string typed = InputLine("", true);
    SetTextCursor(std::nullopt, std::nullopt, false);
    const std::string name = upperCase(trimBlanks(typed));
    return name.empty() ? name : withExtension(name, ".PAL");
}

// The overwrite question: Y or N in either case, other keys ignored; the answer is printed in
// upper case after the question mark.
bool overwriteConfirmed(const std::string& name) {
    PrintText(name + " already exists !", true);
    PrintText("Do you wish to overwrite it ?", false);
    // The cursor that is switched off after this call must stay on until the answer is in.
    const char answer = askYesNo(false);
    SetTextCursor(std::nullopt, std::nullopt, false);
    PrintText(answer == 'y' ? "Y" : "N", true);
    return answer == 'y';
}

}  // namespace

Palette colourRegisters() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = GetColorRegister(i);
    return palette;
}

void setColourRegisters(const Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        SetColorRegister(i, palette[i].red, palette[i].green, palette[i].blue);
    }
}

void loadPalette(const std::string& given) {
    MouseHide();
    std::string name = trimBlanks(given);
    try {
        if (name.empty()) name = askForPaletteName();
        // Nothing typed ends the dialogue without a message or a wait for a key.
        if (name.empty()) return;
        const PaletteRead read = readPaletteFile(name);
        if (read == PaletteRead::loaded) {
            // Reached only after the registers are set, so a failed load keeps the earlier name
            // and does not mark the colours as saved.
            editor.paletteFileName = name;
            noteColoursSaved();
            return;
        }
        if (read == PaletteRead::pngPicture) {
            printPngPictureRefusal(name, "palette", "palette", ".PAL");
            PrintText("The palette was not changed.", true);
        } else {
            PrintText("This file does not exist.", true);
        }
    } catch (const PlatformError& error) {
        // Covers failures while opening and reading; the registers are set after both, so the
        // message holds for them.
        printFileError(error, "The palette was not changed.");
    }
    PrintText("Press any key to continue..", true);
    WaitForKey();
}

void savePalette() {
    MouseHide();
    ClearDisplay();
    try {
        const std::string name = askForSaveName();
        if (!name.empty()) {
            // A file of length 0 is deleted by this test and counts as missing, so it is replaced
            // without the overwrite question.
            const bool exists = openExistingFile(paletteFileNumber, name);
            // Only the answer was needed, so the number is given up before the question and before
            // the file is replaced.
            FileClose(paletteFileNumber);
            if (!exists || overwriteConfirmed(name)) {
                ReplaceFileContents(name, paletteBytes(colourRegisters()));
                // Inside the condition, because after a declined overwrite the colours are still
                // not in any file.
                noteColoursSaved();
            }
            // Stands after the write, so a failure there jumps past it and the earlier name stays.
            editor.paletteFileName = name;
        }
    } catch (const PlatformError& error) {
        reportFileErrorAndWait(error, "The palette was not saved.");
    }
    // Common to every outcome, as the screen was cleared at the start: saved, declined, nothing
    // typed or failed.
    redrawScreen();
    MouseShow();
}
