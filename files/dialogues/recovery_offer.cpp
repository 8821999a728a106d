#include "files/dialogues/recovery_offer.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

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
#include "platform/system/state_directory.h"

namespace {

constexpr int columns = 40;
constexpr int tallestPicture = 64;
constexpr int questionRow = 23;
// A path longer than this many rows of text shows its start and its end.
constexpr std::size_t longestShownPath = 4 * columns;

// The rows a line takes, broken after the last blank that fits a row, or where the row ends
// when none does (a path).
std::vector<std::string> rowsOf(std::string line) {
    std::vector<std::string> rows;
    while (line.size() > static_cast<std::size_t>(columns)) {
        const std::size_t blank = line.rfind(' ', columns);
        const std::size_t cut = blank == std::string::npos || blank == 0 ? columns : blank;
        rows.push_back(line.substr(0, cut));
        line.erase(0, cut == blank ? cut + 1 : cut);
    }
    rows.push_back(line);
    return rows;
}

// Prints the lines from the row on, each on rows of its own, and gives the row after them.
int printLines(int row, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
        for (const std::string& part : rowsOf(line)) {
            SetTextCursor(row++, 1);
            PrintText(part, false);
        }
    }
    return row;
}

std::string shownPath(const std::string& fullPath) {
    const std::string path = ShownPath(fullPath);
    if (path.size() <= longestShownPath) return path;
    const std::size_t half = longestShownPath / 2 - 2;
    return path.substr(0, half) + "..." + path.substr(path.size() - half);
}

std::string timeOf(std::int64_t secondsSince1970) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr) return "an unknown time";
    // Formatted by hand: the web page would carry the C library's formatting for this alone.
    const auto digits = [](int value, std::size_t width) {
        std::string text = std::to_string(value);
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    };
    return digits(local.tm_hour, 2) + ":" + digits(local.tm_min, 2) + " on " +
           digits(local.tm_year + 1900, 4) + "-" + digits(local.tm_mon + 1, 2) + "-" +
           digits(local.tm_mday, 2);
}

std::string spritesLine(const RecoveredWork& work) {
    const int count = std::max(work.spriteCount, 1);
    std::string line = std::to_string(count) + (count == 1 ? " sprite" : " sprites");
    return line + (work.fileLoaded ? " of " + work.spriteFileName : ", in no file yet");
}

// As many sprites as fit the row, left to right, each framed like the write-back's pictures.
void drawPictures(const RecoveredWork& work, int top) {
    int x = 1;
    for (const SpriteImage& sprite : work.sprites) {
        if (sprite.width < 1 || sprite.height < 1 || sprite.height > tallestPicture) continue;
        if (x + sprite.width + 1 >= screenWidth) break;
        PutImage(x, top, sprite);
        DrawLine(x - 1, top - 1, x + sprite.width, top + sprite.height, 15, LineKind::boxOutline);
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

// Shows the copy and asks; true when the user brought it back.
bool offerWork(LeftCopy& copy, const RecoveredWork& work) {
    const Palette startColours = colourRegisters();
    setColourRegisters(work.colours);
    ClearDisplay();
    // A folder the user knows by no path (the web page's) is not named.
    const std::string folder = shownPath(work.workingDirectory);
    int row = folder.empty()
                  ? printLines(1, {"Work that was not saved in this folder"})
                  : printLines(1, {"Work that was not saved in this folder,", folder + ","});
    row = printLines(
        row, {"was last kept at " + timeOf(copy.writtenAt), "by a pixmint that has ended:"});
    row = printLines(row + 1, {spritesLine(work),
                               "and the colors, palette file " + ShownPath(work.paletteFileName)});
    if (work.fileLoaded) {
        row = printLines(row, {"SAVE writes the sprites to",
                               shownPath(AbsolutePath(work.spriteFilePath)) + "."});
    } else {
        row = printLines(row, {"SAVE asks for a file to write them to."});
    }
    const int pictureTop = row * 8 + 1;
    if (pictureTop + tallestPicture + 1 < (questionRow - 1) * 8) drawPictures(work, pictureTop);
    printLines(questionRow + 2, {"With n it is kept for the next start."});
    SetTextCursor(questionRow, 1, true);
    PrintText("Bring it back (y/n) ?", false);
    const bool back = askYesNo(false, true) == 'y';
    SetTextCursor(std::nullopt, std::nullopt, false);
    if (!back) {
        setColourRegisters(startColours);
        return false;
    }
    try {
        adoptRecoveryCopy(copy);
    } catch (const PlatformError&) {
        // The copy stays where it was, and this editor writes its own at the first pass.
    }
    bringBack(work);
    return true;
}

void reportUnusableCopy(const LeftCopy& copy, const std::string& reason) {
    ClearDisplay();
    const int row = printLines(
        1, {"Work that was not saved in this folder", "was kept when pixmint last ended,",
            "but that copy cannot be used:", "", WithoutInternalPaths(reason), "",
            "It was left as it is:", shownPath(copy.path), "", "Press any key to continue.."});
    SetTextCursor(row, 1);
    GetKey();
}

void reportNoCopies(const std::string& problem) {
    ClearDisplay();
    const int row = printLines(
        1, {"Unsaved work gets no recovery copy:", "", problem, "",
            "Copies are kept only in a folder that", "nobody else may change. Make it so, or",
            "set XDG_STATE_HOME to a folder of your", "own.", "", "Press any key to continue.."});
    SetTextCursor(row, 1);
    GetKey();
}

}  // namespace

void offerRecoveredWork() {
    const std::optional<std::string> problem = recoveryCopyProblem();
    std::vector<LeftCopy> copies;
    if (!problem) copies = copiesLeftInThisFolder();
    if (!problem && copies.empty()) return;
    MouseHide();
    if (problem) reportNoCopies(*problem);
    for (LeftCopy& copy : copies) {
        if (const auto* work = std::get_if<RecoveredWork>(&copy.contents)) {
            if (offerWork(copy, *work)) break;
        } else {
            reportUnusableCopy(copy, std::get<std::string>(copy.contents));
        }
    }
    redrawScreen();
    MouseShow();
}
