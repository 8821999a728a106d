/*
 * Reads the program's arguments from left to right into a CommandLine, and holds the help text.
 * The first help, version or faulty argument decides the result at once, and what follows it is
 * not looked at.
 */
#include "editor/dispatch/command_line.h"

CommandLine parseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // A lone "-" is too short to be an option and is taken as a file name. After "--", so is
        // "-a.SPR", and so is a second "--".
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && (argument == "--help" || argument == "-h")) {
            return {CommandLine::Action::help, std::nullopt, {}};
        } else if (option && argument == "--version") {
            return {CommandLine::Action::version, std::nullopt, {}};
        } else if (option) {
            return {CommandLine::Action::usageError, std::nullopt,
                    "unknown option '" + argument + "'"};
        } else if (line.spriteFile) {
            return {CommandLine::Action::usageError, std::nullopt,
                    "one sprite file at most, not also '" + argument + "'"};
        } else {
            line.spriteFile = argument;
        }
    }
    // With no arguments this is the default: start, without a file.
    return line;
}

// Lists the options by hand, so it must change together with parseCommandLine.
std::string usageText() {
    return "usage: pixmint [FILE]\n"
           "       pixmint --help | --version\n"
           "\n"
           "The sprite editor. It works in the current directory and takes its data files\n"
           "(scr13_3.bsv, icons.bsv, MAIN.PAL) from there, or else from the share/pixmint\n"
           "directory of its installation. FILE, a sprite file (.SPR), is loaded at the start\n"
           "as LOAD loads it; \".SPR\" is added to a name without a dot.\n"
           "\n"
           "  -h, --help     this text\n"
           "  --version      the version\n";
}
