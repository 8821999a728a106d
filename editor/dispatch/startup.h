#pragma once

#include <optional>
#include <string>

// The program's entry and its ways out.

// What the command line asks of a start.
struct StartRequest {
    // Where the data files are looked for when the current directory does not hold them (the
    // installed data directory); empty for nowhere else.
    std::string dataDirectory;
    // A sprite file to load once the data files are in, as LOAD loads it.
    std::optional<std::string> spriteFile;
};

// Start-up (failure handler, initial state, graphics mode, data files, the requested sprite
// file, first screen, mouse, the offer of work an earlier run did not save) followed by event
// passes for ever, with the recovery copy kept up to date between them and end requests handled
// as editor/dispatch/quit.h says. The program ends only by a ProgramExit exception, from
// exitEditor, fatalError, the data-files message or the missing mouse.
[[noreturn]] void startEditor(const StartRequest& request = {});

// Loads the 6 × 6 font, the icons, the options and the start-up palette "MAIN.PAL". Each of
// "scr13_3.bsv", "icons.bsv" and "MAIN.PAL" is taken from the current directory when it is
// there, otherwise from the data directory; "PIXMINT.CFG" always belongs to the current
// directory. A font or icon file that cannot be read, and an "icons.bsv" with an icon that does
// not fit its 128-pixel block, end the program with "Error : can't find all data files !" and
// exit code 1 before any screen is drawn.
void loadDataFiles(const std::string& dataDirectory = {});

// Ends at once: the text screen, exit code 0. EXIT and "q" come here through quitEditor.
[[noreturn]] void exitEditor();

// The handler of every failure no dialogue handles itself: "Error", the number and "occurred :"
// on the text screen ("out of memory" too for 7), exit code 1. After the start-up,
// unsaved work is written to the recovery copy first.
[[noreturn]] void fatalError(int n);
