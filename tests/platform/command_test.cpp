/*
 * Runs DOS command lines through RunCommand and checks the files and the text screen they leave.
 * The accepted forms here are dir with a pattern and /b, which prints at the text cursor, and copy
 * with a source and a target. Other lines must throw PlatformError and change nothing.
 */
#include "platform/dos/command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/system/errors.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

class CommandTest : public MachineTest {
  protected:
    void SetUp() override {
        // The base sets up first, so the text mode chosen next is the one the test runs in.
        MachineTest::SetUp();
        SetDisplayMode(DisplayMode::text);
    }

    static void writeFile(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a command reads it.
        std::ofstream(name, std::ios::binary) << text;
    }

    // A file that can't be opened gives an empty string, the same as an empty file.
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDirectory directory;
};

TEST_F(CommandTest, DirListsTheMatchingFilesSortedOnePerLine) {
    for (const char* name : {"zebra.spr", "Apple.SPR", "mid.Spr", "notes.pal", "spr"}) {
        writeFile(name, "x");
    }
    // A directory whose name matches the pattern must not be listed.
    fs::create_directory("folder.spr");
    SetTextCursor(2, 1);
    RunCommand("dir *.spr /b");
    EXPECT_EQ(TextRow(1), "");
    EXPECT_EQ(TextRow(2), "Apple.SPR");
    EXPECT_EQ(TextRow(3), "mid.Spr");
    EXPECT_EQ(TextRow(4), "zebra.spr");
    EXPECT_EQ(TextRow(5), "");
    // Three names from row 2 fill rows 2 to 4 and leave the cursor at the start of row 5.
    EXPECT_EQ(machine.cursor.row, 5);
    EXPECT_EQ(machine.cursor.column, 1);
}

TEST_F(CommandTest, DirOfAPatternWithoutMatchesPrintsNothing) {
    writeFile("a.spr", "x");
    // The capitals also show that the command and its switch are recognised in either case.
    RunCommand("DIR *.PAL /B");
    EXPECT_EQ(machine.textScreen, blankTextScreen());
}

TEST_F(CommandTest, CopyReplacesTheTargetWithTheSource) {
    writeFile("PIXMINT.XXX", "new bytes");
    // The old text is shorter than the new, so the copy must replace the file's whole content.
    writeFile("ship.spr", "old");
    RunCommand("copy PIXMINT.XXX ship.spr");
    EXPECT_EQ(contents("ship.spr"), "new bytes");
    EXPECT_EQ(contents("PIXMINT.XXX"), "new bytes");
    RunCommand("copy ship.spr fresh.spr");
    EXPECT_EQ(contents("fresh.spr"), "new bytes");
}

TEST_F(CommandTest, CopyOfAMissingFileIsError53) {
    try {
        RunCommand("copy none.spr other.spr");
        // Reached only if nothing was thrown; it ends the test.
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_EQ(error.number(), error_number::fileNotFound);
    }
    EXPECT_FALSE(fs::exists("other.spr"));
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside that of CommandTest.
class RefusedCommand : public CommandTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedCommand, IsAPlatformErrorAndDoesNothing) {
    // Gives "*.spr" a match, so a dir line that ran by mistake would show on the screen.
    writeFile("a.spr", "x");
    EXPECT_THROW(RunCommand(GetParam()), PlatformError);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(contents("a.spr"), "x");
    EXPECT_EQ(machine.textScreen, blankTextScreen());
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedCommand,
                         ::testing::Values("", "echo hello", "del a.spr", "dir *.spr", "dir /b",
                                           "dir *.spr /w", "dir *.spr /b > pwned", "touch pwned",
                                           "copy a.spr", "sh -c 'touch pwned'",
                                           "dir *.spr /b; touch pwned", "dir $(touch pwned) /b"));

TEST_F(CommandTest, ACopyLineIsNeverHandedToAShell) {
    writeFile("a.spr", "x");
    RunCommand("copy a.spr b.spr;touch pwned");
    EXPECT_FALSE(fs::exists("pwned"));
    // Everything after the source, semicolon and space included, is the target's name.
    EXPECT_EQ(contents("b.spr;touch pwned"), "x");
}

}  // namespace
