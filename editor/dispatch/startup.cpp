/*
 * Brings the editor up, runs its event passes until the program ends, and holds the shared error
 * exits. startEditor first runs startUp, whose failures end the program with no attempt to keep
 * work, then loops over eventPass and keepRecoveryCopyCurrent. From then on a platform or memory
 * failure settles the recovery copy before it goes to fatalError. An end request goes to
 * endOnRequest instead, and the loop resumes if that returns.
 */
#include "editor/dispatch/startup.h"

#include <new>

#include "editing/pencil_stroke.h"
#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/saved_work.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/event_pass.h"
#include "editor/dispatch/quit.h"
#include "editor/dispatch/recovery_schedule.h"
#include "files/dialogues/options.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/recovery_copy.h"
#include "files/dialogues/recovery_offer.h"
#include "files/dialogues/sprite_load.h"
#include "files/formats/memory_image.h"
#include "platform/machine/console.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"
#include "platform/machine/unsaved_work_mark.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

[[noreturn]] void dataFilesMissing() {
    // startUp has already switched to graphics when it loads the data files, so the text screen
    // has to come back before the message is printed.
    SetDisplayMode(DisplayMode::text);
    PrintText("Error : can't find all data files !", true);
    EndProgram(1);
}

// A data file of the current directory, else the one of the data directory; the name as it is
// when neither holds it, so that reading it fails as it would have.
std::string dataFilePath(const std::string& name, const std::string& dataDirectory) {
    if (dataDirectory.empty() || FileExists(name)) return name;
    const std::string installed = dataDirectory + "/" + name;
    return FileExists(installed) ? installed : name;
}

// Exposes the table's own storage, so the file's bytes land directly in the icon structs and must
// match their memory layout.
std::span<std::uint8_t> iconTableBytes() {
    return {reinterpret_cast<std::uint8_t*>(iconTable.data()), sizeof iconTable};
}

// The tool box draws every icon from its 128-pixel block, so an icon of a negative size or of
// more pixels than its block holds marks a damaged "icons.bsv". Icons with no pixels draw
// nothing and are accepted.
bool iconsFitTheirBlocks() {
    for (const IconImage& icon : iconTable) {
        // The signs are tested as well as the product, because two negative sides multiply to a
        // positive one: -4 by -4 would pass as 16 pixels.
        const long pixels = static_cast<long>(icon.width) * icon.height;
        if (icon.width < 0 || icon.height < 0 || pixels > static_cast<long>(IconImage::room))
            return false;
    }
    return true;
}

void startUp(const StartRequest& request) {
    resetEditorMemory();
    clearUndoHistory();
    endPencilStroke();
    SetDisplayMode(DisplayMode::graphics);
    loadDataFiles(request.dataDirectory);
    noteSpritesSaved();
    noteColoursSaved();
    if (request.spriteFile) loadSpriteFileAtStart(*request.spriteFile);
    redrawScreen();
    MouseReset();
    MouseShow();
    beginRecoveryCopies();
    offerRecoveredWork();
    // Comes after the offer because it resets the schedule and makes the next check look at the
    // work at once, so recovered work that counts as unsaved is due for a copy right after the
    // first pass.
    startRecoverySchedule();
    // Installed last, since settleRecoveryCopy relies on the schedule set up just above.
    SetLastChanceHandler([](const char* cause) { settleRecoveryCopy(cause); });
}

[[noreturn]] void runEventPasses() {
    for (;;) {
        try {
            eventPass();
            keepRecoveryCopyCurrent();
        } catch (const EndRequest& request) {
            // A request thrown inside eventPass skips the recovery check of that pass; if the user
            // stays, the next completed pass makes it.
            endOnRequest(request);
        }
    }
}

}  // namespace

void loadDataFiles(const std::string& dataDirectory) {
    try {
        loadMemoryImage(dataFilePath("scr13_3.bsv", dataDirectory), glyphStore);
        SetFont(6, 6, fontGlyphs());
        loadMemoryImage(dataFilePath("icons.bsv", dataDirectory), iconTableBytes());
        if (!iconsFitTheirBlocks()) dataFilesMissing();
        readOptions();
        editor.paletteFileName = dataFilePath("MAIN.PAL", dataDirectory);
        loadPalette(editor.paletteFileName);
    } catch (const PlatformError&) {
        dataFilesMissing();
    }
}

void startEditor(const StartRequest& request) {
    try {
        startUp(request);
    } catch (const EndRequest&) {
        exitEditor();  // nothing is unsaved before the first pass
    } catch (const PlatformError& error) {
        fatalError(error.number());
    } catch (const std::bad_alloc&) {
        fatalError(error_number::outOfMemory);
    }
    try {
        runEventPasses();
    } catch (const PlatformError& error) {
        // The work is settled first because fatalError never returns.
        settleRecoveryCopy("ended by error " + std::to_string(error.number()));
        fatalError(error.number());
    } catch (const std::bad_alloc&) {
        settleRecoveryCopy("ended by error " + std::to_string(error_number::outOfMemory));
        fatalError(error_number::outOfMemory);
    }
}

void exitEditor() {
    SetDisplayMode(DisplayMode::text);
    EndProgram(0);
}

void fatalError(int n) {
    ClearDisplay();
    SetDisplayMode(DisplayMode::text);
    PrintText("Error ", false);
    PrintNumber(n);
    PrintText(" occurred : ", true);
    if (n == error_number::outOfMemory) PrintText("out of memory", true);
    EndProgram(1);
}
