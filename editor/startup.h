#pragma once

// The program's entry and its ways out.

// Start-up (failure handler, initial state, graphics mode, data files, first screen, mouse)
// followed by event passes for ever. The program ends only by a ProgramExit exception, from
// exitEditor, fatalError, the data-files message or the missing mouse.
[[noreturn]] void startEditor();

// Loads the 6 × 6 font, the icons, the options and the start-up palette "MAIN.PAL". A data file
// that cannot be read, and an "icons.bsv" with an icon that does not fit its 128-pixel block,
// end the program with "Error : can't find all data files !" before any screen is drawn.
void loadDataFiles();

// EXIT: the text screen, exit code 0. Nothing is saved.
[[noreturn]] void exitEditor();

// The handler of every failure no dialogue handles itself: "Error", the number and "occurred :"
// on the text screen ("out of memory" too for 7), exit code 0.
[[noreturn]] void fatalError(int n);
