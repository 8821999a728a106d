#pragma once

// The program's entry and its ways out.

// Start-up (failure handler, initial state, graphics mode, data files, first screen, mouse, the
// offer of work an earlier run did not save) followed by event passes for ever, with the
// recovery copy kept up to date between them and end requests handled as editor/quit.h says.
// The program ends only by a ProgramExit exception, from exitEditor, fatalError, the data-files
// message or the missing mouse.
[[noreturn]] void startEditor();

// Loads the 6 × 6 font, the icons, the options and the start-up palette "MAIN.PAL". A data file
// that cannot be read, and an "icons.bsv" with an icon that does not fit its 128-pixel block,
// end the program with "Error : can't find all data files !" before any screen is drawn.
void loadDataFiles();

// Ends at once: the text screen, exit code 0. EXIT and "q" come here through quitEditor.
[[noreturn]] void exitEditor();

// The handler of every failure no dialogue handles itself: "Error", the number and "occurred :"
// on the text screen ("out of memory" too for 7), exit code 0. After the start-up, unsaved work
// is written to the recovery copy first.
[[noreturn]] void fatalError(int n);
