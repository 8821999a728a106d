#include "editor/dispatch/quit.h"

#include <string.h>

#include <optional>
#include <string>
#include <utility>

#include "editor/core/grid.h"
#include "editor/core/saved_work.h"
#include "editor/core/undo_history.h"
#include "editor/dispatch/recovery_schedule.h"
#include "editor/dispatch/startup.h"
#include "files/dialogues/yes_no_question.h"
#include "platform/dos/numbered_files.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/mouse.h"

namespace {

// What ended the editor without a question, as standard error tells it.
std::string causeOf(const EndRequest& request) {
    if (request.cause == EndRequest::Cause::displayLost) return "the display was lost";
    return "ended by signal " + std::to_string(request.signalNumber) + " (" +
           ::strsignal(request.signalNumber) + ")";
}

[[noreturn]] void endKeepingWork() {
    settleRecoveryCopy();
    exitEditor();
}

bool endsWithoutQuestion(const EndRequest& request) {
    return request.cause != EndRequest::Cause::closeButton;
}

// A signal or the display lost: the work goes to the copy, and standard error says where. A
// display that went away, and work that could not be kept, end with exit code 1.
[[noreturn]] void endWithoutQuestion(const EndRequest& request) {
    const bool kept = settleRecoveryCopy(causeOf(request));
    if (kept && request.cause == EndRequest::Cause::signal) exitEditor();
    SetDisplayMode(DisplayMode::text);
    EndProgram(1);
}

bool quitConfirmed() {
    MouseHide();
    ClearDisplay();
    int row = 1;
    for (const auto& [unsaved, text] :
         {std::pair{spritesUnsaved(), "Sprites"}, std::pair{coloursUnsaved(), "Colors"}}) {
        if (!unsaved) continue;
        SetTextCursor(row++, 1);
        PrintText(std::string(text) + " changed since last save.", false);
    }
    const int questionRow = row + 1;
    SetTextCursor(questionRow + 2, 1);
    PrintText("n or Esc goes back to the editor.", false);
    SetTextCursor(questionRow, 1, true);
    PrintText("Quit without saving (y/n) ?", false);
    const bool quit = askYesNo(false, true) == 'y';
    SetTextCursor(std::nullopt, std::nullopt, false);
    MouseShow();
    return quit;
}

// Whatever an interrupted command left behind, besides the changes undo takes back.
void leaveInterruptedCommand() {
    endUndoStep();
    FileCloseAll();
    SetTextCursor(std::nullopt, std::nullopt, false);
    MouseShowAgain();
    redrawScreen();
}

}  // namespace

void quitEditor() {
    if (!workUnsaved()) endKeepingWork();
    for (;;) {
        try {
            if (quitConfirmed()) {
                dropRecoveryCopy();
                exitEditor();
            }
            redrawScreen();
            return;
        } catch (const EndRequest& request) {
            if (endsWithoutQuestion(request)) endWithoutQuestion(request);
            // The close button again while the question is up: it is asked again.
            MouseShowAgain();
        }
    }
}

void endOnRequest(const EndRequest& request) {
    leaveInterruptedCommand();
    if (endsWithoutQuestion(request)) endWithoutQuestion(request);
    quitEditor();
}
