#pragma once

#include <string>

// When the recovery copy of unsaved work is written and when it goes
// (files/dialogues/recovery_copy.h). While work is unsaved, the copy follows it at most every 10 s
// of the program's clock: the first change after the start, a save or a load is copied at once,
// later ones once 10 s have passed since the last copy, and the host is asked to wake the program
// by then, so that the last changes are copied even when the user has stopped. When the work
// becomes saved again (a save, or undo back to what the files hold), the copy goes.
//
// A copy that cannot be written (no private state folder, a full disk, something else under its
// name) is tried again every second, and until one is written the user sees that the work has
// no copy: the window's title reads "*pixmint (no recovery copy)" and the editing screen shows
// "NO COPY" (editor/dispatch/recovery_notice.h).

// Forgets every earlier run: no copy written yet, nothing unsaved. Called once the start-up has
// noted what the files hold.
void startRecoverySchedule();

// Between event passes: renews the unsaved-work mark that the host shows, the copy and the
// notice.
void keepRecoveryCopyCurrent();

// On the way out without a question (a signal, the display lost, a failure, a quit with nothing
// unsaved): the copy then holds the work in memory if any of it is unsaved, and goes if this
// run wrote it and nothing is unsaved any more. When work is unsaved and the cause is given
// ("ended by signal 15 (Terminated)"), standard error says where the work was kept, or that it
// could not be and why. False when unsaved work is in no copy. Never raises, and calls nothing of
// the host, so that a host may run it as the program's last chance.
bool settleRecoveryCopy(const std::string& cause = {});

// A quit that the user confirmed: the copy goes.
void dropRecoveryCopy();
