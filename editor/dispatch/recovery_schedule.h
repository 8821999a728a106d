#pragma once

// When the recovery copy of unsaved work is written and when it goes
// (files/dialogues/recovery_copy.h). While work is unsaved, the copy follows it at most every 10 s
// of the program's clock: the first change is copied at once, later ones once 10 s have passed
// since the last look, and the host is asked to wake the program by then, so that the last changes
// are copied even when the user has stopped. When the work becomes saved again (a save, or undo
// back to what the files hold), the copy goes. Failures to write or delete are kept quiet and tried
// again at the next change: the copy is a safety net, not the user's file.

// Forgets every earlier run: no copy written yet, nothing unsaved. Called once the start-up has
// noted what the files hold.
void startRecoverySchedule();

// Between event passes: renews the unsaved-work mark that the host shows and the copy.
void keepRecoveryCopyCurrent();

// On the way out without a question (a signal, a failure, a quit with nothing unsaved): the copy
// then holds the work in memory if any of it is unsaved, and goes if this run wrote it and
// nothing is unsaved any more. Never raises.
void settleRecoveryCopy();

// A quit that the user confirmed: the copy goes.
void dropRecoveryCopy();
