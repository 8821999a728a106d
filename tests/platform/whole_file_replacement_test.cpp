// ReplaceFileContents: where its temporary file is made and under what name, the permission bits
// the replacement gets, what it makes of the temporary files that killed runs left, of a name
// that changes while it writes, and of links, in a private and in a shared directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/file_faults.h"
#include "platform/system/files.h"
#include "tests/support/child_run.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;
const Bytes oldBytes = {1, 2, 3};
const Bytes newBytes = {7, 8, 9, 10};

void writeBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes bytesOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "none";
}

class WholeFileReplacement : public MachineTest {
  protected:
    void TearDown() override { SetFileCallHook(nullptr); }
    TempDirectory directory;
};

// The temporary stands beside the file at the link's end, under a name of its own with this
// process's number, and it is the only new name while the bytes are flushed.
TEST_F(WholeFileReplacement, TheTemporaryIsNewAndBesideTheFileItReplaces) {
    fs::create_directory("sub");
    writeBytes("sub/x.spr", oldBytes);
    fs::create_symlink("sub/x.spr", "LINK.SPR");
    std::set<std::string> whileFlushed;
    SetFileCallHook([&](FileCall call) {
        if (call == FileCall::fsync && whileFlushed.empty()) whileFlushed = namesIn("sub");
        return 0;
    });
    ReplaceFileContents("LINK.SPR", newBytes);
    SetFileCallHook(nullptr);
    ASSERT_EQ(whileFlushed.size(), 2u);
    whileFlushed.erase("x.spr");
    const std::string temporary = *whileFlushed.begin();
    const std::string start = ".pixmint-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(temporary.starts_with(start) && temporary.size() == start.size() + 6) << temporary;
    EXPECT_EQ(bytesOf("sub/x.spr"), newBytes);
    EXPECT_TRUE(fs::is_symlink("LINK.SPR"));
    EXPECT_EQ(namesIn("sub"), std::set<std::string>{"x.spr"});
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"LINK.SPR", "sub"}));
}

// A failure at any call of the replacement names the user's file, never the temporary, leaves
// the file as it was and takes the temporary away.
TEST_F(WholeFileReplacement, AFailureNamesTheUsersFileAndLeavesNoTemporary) {
    for (const FileCall failing :
         {FileCall::open, FileCall::write, FileCall::fsync, FileCall::close, FileCall::rename}) {
        writeBytes("SHIP.SPR", oldBytes);
        bool failed = false;
        SetFileCallHook([&](FileCall call) {
            if (call != failing || failed) return 0;
            failed = true;
            return EIO;
        });
        const std::string failure = failureOf([] { ReplaceFileContents("SHIP.SPR", newBytes); });
        SetFileCallHook(nullptr);
        EXPECT_EQ(failure, "cannot write SHIP.SPR: Input/output error");
        EXPECT_EQ(bytesOf("SHIP.SPR"), oldBytes);
        EXPECT_EQ(namesIn("."), std::set<std::string>{"SHIP.SPR"});
    }
}

TEST_F(WholeFileReplacement, TheReplacementKeepsThePermissionBitsANewFileGetsTheUsual) {
    for (const fs::perms perms : {fs::perms(0640), fs::perms(0604), fs::perms(0755)}) {
        writeBytes("OLD.SPR", oldBytes);
        fs::permissions("OLD.SPR", perms);
        ReplaceFileContents("OLD.SPR", newBytes);
        EXPECT_EQ(fs::status("OLD.SPR").permissions(), perms);
    }
    const mode_t saved = ::umask(027);
    ReplaceFileContents("NEW.SPR", newBytes);
    ::umask(saved);
    EXPECT_EQ(fs::status("NEW.SPR").permissions(), fs::perms(0640));
    EXPECT_EQ(bytesOf("NEW.SPR"), newBytes);
}

// Only this program's names, regular files of this user, made by a process that no longer runs,
// in the directory written to, go.
TEST_F(WholeFileReplacement, TemporariesOfKilledRunsAreRemovedAndNothingElse) {
    fs::create_directory("other");
    const std::string dead = "2147483647";
    const std::set<std::string> removed = {".pixmint-" + dead + "-AAAAAA", ".pixmint-BBBBBB",
                                           ".pixmint-" + std::to_string(::getpid()) + "-CCCCCC"};
    const std::set<std::string> kept = {".pixmint-" + std::to_string(::getppid()) + "-DDDDDD",
                                        ".pixmint-" + dead + "-GGG",
                                        ".pixmint-x1-HHHHHH",
                                        "pixmint-" + dead + "-IIIIII",
                                        ".pixmint-" + dead + "-EEEEEE",
                                        ".pixmint-" + dead + "-FFFFFF"};
    for (const std::string& name : removed) writeBytes(name, oldBytes);
    for (const std::string& name : kept) writeBytes(name, oldBytes);
    fs::remove(".pixmint-" + dead + "-EEEEEE");
    fs::create_directory(".pixmint-" + dead + "-EEEEEE");
    fs::remove(".pixmint-" + dead + "-FFFFFF");
    fs::create_symlink("SHIP.SPR", ".pixmint-" + dead + "-FFFFFF");
    writeBytes("other/.pixmint-" + dead + "-JJJJJJ", oldBytes);
    std::string otherUsers;
    if (canSwitchUsers()) {
        otherUsers = ".pixmint-" + dead + "-KKKKKK";
        writeBytes(otherUsers, oldBytes);
        ASSERT_EQ(::chown(otherUsers.c_str(), nobodyUser, nobodyUser), 0);
    }
    ReplaceFileContents("SHIP.SPR", newBytes);
    std::set<std::string> expected = kept;
    expected.insert({"SHIP.SPR", "other"});
    if (!otherUsers.empty()) expected.insert(otherUsers);
    EXPECT_EQ(namesIn("."), expected);
    EXPECT_TRUE(fs::exists("other/.pixmint-" + dead + "-JJJJJJ")) << "another directory";
    if (otherUsers.empty()) GTEST_SKIP() << "another user's temporary needs root to be made";
}

// Something that takes the name while the bytes are written is never replaced unseen: the
// replacement looks again, and refuses what is not a regular file.
TEST_F(WholeFileReplacement, ANameThatChangesWhileTheFileIsWrittenIsLookedAtAgain) {
    const struct {
        const char* what;
        bool existed;
        std::function<void()> change;
        bool written;
    } cases[] = {
        {"a directory made under a new file's name", false,
         [] { fs::create_directory("SHIP.SPR"); }, false},
        {"a file made under a new file's name", false, [] { writeBytes("SHIP.SPR", oldBytes); },
         true},
        {"the file replaced by a FIFO", true,
         [] {
             fs::remove("SHIP.SPR");
             ::mkfifo("SHIP.SPR", 0644);
         },
         false},
        {"the file replaced by another file", true,
         [] {
             writeBytes("elsewhere", oldBytes);
             fs::rename("elsewhere", "SHIP.SPR");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all("SHIP.SPR", ignored);
        if (c.existed) writeBytes("SHIP.SPR", oldBytes);
        bool changed = false;
        SetFileCallHook([&](FileCall call) {
            if (call == FileCall::fsync && !changed) {
                changed = true;
                c.change();
            }
            return 0;
        });
        const std::string failure = failureOf([] { ReplaceFileContents("SHIP.SPR", newBytes); });
        SetFileCallHook(nullptr);
        if (c.written) {
            EXPECT_EQ(failure, "none");
            EXPECT_EQ(bytesOf("SHIP.SPR"), newBytes);
        } else {
            EXPECT_NE(failure.find("not a regular file"), std::string::npos) << failure;
            EXPECT_FALSE(fs::is_regular_file("SHIP.SPR"));
        }
        EXPECT_EQ(namesIn("."), std::set<std::string>{"SHIP.SPR"});
    }
}

TEST_F(WholeFileReplacement, AnOwnLinkToAMissingFileMakesTheFileAtItsEnd) {
    fs::create_directory("art");
    fs::create_symlink("art/ship.spr", "SHIP.SPR");
    ReplaceFileContents("SHIP.SPR", newBytes);
    EXPECT_TRUE(fs::is_symlink("SHIP.SPR"));
    EXPECT_EQ(bytesOf("art/ship.spr"), newBytes);
    EXPECT_EQ(namesIn("art"), std::set<std::string>{"ship.spr"});
}

// The kernel's rule for links in a shared directory, kept by the file layer whether the kernel
// keeps it or not: in a world-writable sticky directory a link of another user is not followed,
// unless that user owns the directory; elsewhere links are followed. Links of another user are
// made by root with lchown.
TEST_F(WholeFileReplacement, LinksOfOtherUsersInASharedDirectoryAreNotFollowed) {
    if (!canSwitchUsers()) GTEST_SKIP() << "needs root to give a link to another user";
    writeBytes("victim", oldBytes);
    const struct {
        const char* what;
        mode_t directoryMode;
        uid_t directoryOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared directory", 01777, 0, nobodyUser, false},
        {"my own link there", 01777, 0, 0, true},
        {"the link of the directory's owner", 01777, nobodyUser, nobodyUser, true},
        {"another user's link in a shared directory without the sticky bit", 0777, 0, nobodyUser,
         true},
        {"another user's link in a sticky directory only its owner writes", 01755, 0, nobodyUser,
         true},
    };
    const std::string target = (directory.path() / "victim").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("victim", oldBytes);
        fs::remove_all("shared");
        fs::create_directory("shared");
        ASSERT_EQ(::chmod("shared", c.directoryMode), 0);
        ASSERT_EQ(::chown("shared", c.directoryOwner, c.directoryOwner), 0);
        fs::create_symlink(target, "shared/NEW.SPR");
        ASSERT_EQ(::lchown("shared/NEW.SPR", c.linkOwner, c.linkOwner), 0);
        const std::string read = failureOf([] { ReadFileStart("shared/NEW.SPR", 10); });
        const std::string written =
            failureOf([] { ReplaceFileContents("shared/NEW.SPR", newBytes); });
        if (c.followed) {
            EXPECT_EQ(read, "none");
            EXPECT_EQ(written, "none");
            EXPECT_EQ(bytesOf("victim"), newBytes);
        } else {
            EXPECT_EQ(read,
                      "cannot open shared/NEW.SPR: a link that another user made in a "
                      "shared directory is not followed");
            EXPECT_EQ(written,
                      "cannot write shared/NEW.SPR: a link that another user made in a "
                      "shared directory is not followed");
            EXPECT_EQ(bytesOf("victim"), oldBytes);
        }
        EXPECT_TRUE(fs::is_symlink("shared/NEW.SPR"));
        EXPECT_EQ(namesIn("shared"), std::set<std::string>{"NEW.SPR"});
    }
}

}  // namespace
