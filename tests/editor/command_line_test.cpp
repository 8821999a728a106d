/*
 * Feeds argument lists to parseCommandLine and compares the action, sprite file and error text it
 * returns with a table. Each row is an independent call, so a new rule needs only a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dispatch/command_line.h"

namespace {

using Action = CommandLine::Action;

// Order matters for faults: "-x" before "--help" is a usage error, while a file before "--help"
// still gives help and drops the file. After "--" even "--help" is a file name.
TEST(CommandLine, AFileAnOptionOrAFaultInTheArguments) {
    const struct {
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> file;
        std::string error;
    } cases[] = {
        {{}, Action::start, std::nullopt, ""},
        {{"ship.spr"}, Action::start, "ship.spr", ""},
        {{"-"}, Action::start, "-", ""},
        {{"--", "-ship.spr"}, Action::start, "-ship.spr", ""},
        {{"--", "--help"}, Action::start, "--help", ""},
        {{"--help"}, Action::help, std::nullopt, ""},
        {{"-h"}, Action::help, std::nullopt, ""},
        {{"ship.spr", "--help"}, Action::help, std::nullopt, ""},
        {{"--version"}, Action::version, std::nullopt, ""},
        {{"--verbose"}, Action::usageError, std::nullopt, "unknown option '--verbose'"},
        {{"-x", "--help"}, Action::usageError, std::nullopt, "unknown option '-x'"},
        {{"a.spr", "b.spr"},
         Action::usageError,
         std::nullopt,
         "one sprite file at most, not also 'b.spr'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Joins the arguments so that a failure names its row.
        for (const std::string& argument : c.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.spriteFile, c.file);
        EXPECT_EQ(line.error, c.error);
    }
}

}  // namespace
