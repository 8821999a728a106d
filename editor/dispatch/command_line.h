#pragma once

#include <optional>
#include <span>
#include <string>

// The editor's command line: pixmint [FILE], pixmint --help, pixmint --version.
struct CommandLine {
    enum class Action { start, help, version, usageError };
    Action action = Action::start;
    std::optional<std::string> spriteFile;  // for start
    std::string error;                      // for usageError: what was wrong, in words
};

// The arguments after the program's name. "--" ends the options, so that a file whose name
// begins with "-" can be named.
CommandLine parseCommandLine(std::span<const std::string> arguments);

// The text that --help prints, and that follows a usage error.
std::string usageText();
