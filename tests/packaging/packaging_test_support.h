#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the tests of the installed documents share: files as text and programs run to their end.

std::string textOf(const std::filesystem::path& path);

struct CommandOutput {
    int exitCode = -1;
    std::string output;  // standard output, and standard error when it is asked for
};

// Runs the command through the shell, its words quoted; standard error is kept apart unless
// mergeErrors.
CommandOutput runCommand(const std::vector<std::string>& command, bool mergeErrors = false);

// The rows of the one Markdown table under the README heading (of any level), its header row
// and separator left out, each as its trimmed cells.
std::vector<std::vector<std::string>> readmeTable(const std::string& heading);
