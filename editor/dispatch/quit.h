#pragma once

#include "platform/system/errors.h"

// The ways out that the user or the desktop asks for, and what becomes of unsaved work.

// EXIT and "q". Without unsaved work the editor ends at once. With it, a question over the
// graphics screen says what is unsaved and asks "Quit without saving (y/n) ?": "y" ends the
// editor and deletes the recovery copy, "n" or Esc returns to the editing screen with nothing
// changed. A signal or the display lost while the question is up ends the editor with the copy
// written.
void quitEditor();

// An end request that reached the event loop in the middle of anything. The command it
// interrupted is left as a cancel leaves it (undo takes back its changes; a pencil stroke keeps
// the cells it painted) and the editing screen comes back. Then the close button quits as EXIT
// does, and a signal or the display lost ends the editor without a question, with the recovery
// copy written when work is unsaved and standard error saying where it is, or why it could not
// be written. The exit code is 0 after a signal, and 1 when the display went away or the work
// could not be kept. Returns when the user chose to go on editing.
void endOnRequest(const EndRequest& request);
