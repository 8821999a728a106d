// pixmint-convert run by its owner in a shared directory (world-writable and sticky, like /tmp)
// where another user has planted the output's name: a link to the owner's private file, or a
// hard link to a file of the other user's own. Neither is written through: the command refuses
// in words and the files at their ends keep their bytes. The owner and the other user are user
// numbers of their own (root drops to them); without root the tests skip. From a build tree that
// the owner may not enter (a clone in a private home) the converter runs as a copy that it may.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t ownerUser = 4242;

ChildLimits asUser(uid_t user) {
    return {.time = 10000ms, .extraAddressSpaceMegabytes = 0, .user = user};
}

// The build tree as a clone in a folder of mode 0700 has it: the converter where only root may
// reach it.
TEST(SharedDirectory, AnotherUserRunsTheConverterOfAPrivateBuildTree) {
    if (!canSwitchUsers()) GTEST_SKIP() << "needs root to run a process as another user";
    TempDirectory privateTree;
    ASSERT_EQ(::chmod(".", 0700), 0);
    fs::copy_file(PIXMINT_CONVERT, "pixmint-convert");
    const std::string program = (privateTree.path() / "pixmint-convert").string();
    const ChildOutcome outcome = runProgramInChild(asUser(ownerUser), {program, "--help"});
    ASSERT_TRUE(outcome.programReachable) << outcome.report;
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
    EXPECT_TRUE(fs::exists(program)) << "the program itself stays";
}

TEST(SharedDirectory, APlantedOutputNameIsNeitherFollowedNorWrittenThrough) {
    if (!canSwitchUsers()) GTEST_SKIP() << "needs root to run the two users' processes";
    TempDirectory privateDirectory;  // the owner's, outside the shared one
    TempDirectory shared;            // the current directory from here on
    ASSERT_EQ(::chmod(".", 01777), 0);
    const std::string secret = (privateDirectory.path() / "secret").string();
    const std::vector<std::uint8_t> secretBytes = {'s', 'e', 'c', 'r', 'e', 't'};
    writeFile(secret, secretBytes);
    ASSERT_EQ(::chown(secret.c_str(), ownerUser, ownerUser), 0);
    ASSERT_EQ(::chown(privateDirectory.path().c_str(), ownerUser, ownerUser), 0);
    ASSERT_EQ(::chmod(privateDirectory.path().c_str(), 0700), 0);
    // The inputs, readable by the owner.
    writeFile("IN.SPR", spriteFileBytes({makeSprite(3, 2, 1)}));
    ASSERT_EQ(runConvert({"export", "IN.SPR", "in.png"}).exitCode, 0);
    ASSERT_EQ(runConvert({"palette", "in.png", "in.pal"}).exitCode, 0);

    const struct {
        std::vector<std::string> arguments;
    } commands[] = {{{"export", "IN.SPR", "OUT"}},
                    {{"import", "in.png", "OUT"}},
                    {{"palette", "in.pal", "OUT", "--format", "gpl"}}};
    for (const bool hardLink : {false, true}) {
        for (const auto& command : commands) {
            SCOPED_TRACE(command.arguments[0] + (hardLink ? ", a hard link" : ", a link"));
            fs::remove("OUT");
            fs::remove("theirs");
            const ChildOutcome planted = runInChild(asUser(nobodyUser), [&] {
                if (!hardLink) return std::to_string(::symlink(secret.c_str(), "OUT"));
                writeFile("theirs", std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'});
                ::chmod("theirs", 0666);
                return std::to_string(::link("theirs", "OUT"));
            });
            ASSERT_TRUE(planted.userSwitched);
            ASSERT_EQ(planted.report, "0");
            std::vector<std::string> line = {PIXMINT_CONVERT};
            line.insert(line.end(), command.arguments.begin(), command.arguments.end());
            const ChildOutcome outcome = runProgramInChild(asUser(ownerUser), line);
            if (!outcome.programReachable) GTEST_SKIP() << outcome.report;
            EXPECT_EQ(outcome.exitCode, 1) << outcome.report;
            EXPECT_NE(outcome.report.find(hardLink ? "cannot write OUT: Operation not permitted"
                                                   : "cannot write OUT: a link that another user "
                                                     "made in a shared directory is not followed"),
                      std::string::npos)
                << outcome.report;
            EXPECT_EQ(fileBytes(secret), secretBytes);
            if (hardLink) {
                EXPECT_EQ(fileBytes("theirs"),
                          (std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'}));
            }
            for (const std::string& name : directoryNames()) {
                EXPECT_FALSE(name.starts_with(".pixmint-")) << "a temporary left: " << name;
            }
        }
    }
}

}  // namespace
