// ReplaceFileContents: where its temporary file is made and under what name, the permission bits
// the replacement gets, what it makes of the temporary files that killed runs left, of a name
// that changes while it writes, and of links, in a private and in a shared directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
using namespace std::chrono_literals;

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
    void TearDown() override {
        SetFileCallHook(nullptr);
        SetTemporaryLettersHook(nullptr);
    }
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

// Only the names this program gives its temporary files, exactly (a process number as the
// program writes it, not 0, and six letters or digits), that are regular files of this user made
// by a process that no longer runs, in the directory written to, go; every other name stays.
TEST_F(WholeFileReplacement, TemporariesOfKilledRunsAreRemovedAndNothingElse) {
    const std::string dead = "2147483647";  // above any process number the kernel gives
    const std::string own = std::to_string(::getpid());
    enum Kind { file, folder, link, fifo, otherUsersFile };
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } planted[] = {
        {".pixmint-" + dead + "-AAAAAA", file, true},
        {".pixmint-" + own + "-CCCCCC", file, true},  // this process writes one file at a time
        {".pixmint-" + std::to_string(::getppid()) + "-DDDDDD", file, false},  // runs
        {".pixmint-backup", file, false},
        {".pixmint-sprite", file, false},
        {".pixmint-BBBBBB", file, false},
        {".pixmint-0-BBBBBB", file, false},
        {".pixmint-0" + dead + "-BBBBBB", file, false},
        {".pixmint-+" + dead + "-BBBBBB", file, false},
        {".pixmint--" + dead + "-BBBBBB", file, false},
        {".pixmint-99999999999999999999-BBBBBB", file, false},
        {".pixmint-x1-HHHHHH", file, false},
        {".pixmint-" + dead + "-GGG", file, false},
        {".pixmint-" + dead + "-GGGGGGG", file, false},
        {".pixmint-" + dead + "-GG_GGG", file, false},
        {".pixmint-" + dead + "-GGGGGG.spr", file, false},
        {"pixmint-" + dead + "-IIIIII", file, false},
        {".pixmint-" + dead + "-EEEEEE", folder, false},
        {".pixmint-" + dead + "-FFFFFF", link, false},
        {".pixmint-" + dead + "-JJJJJJ", fifo, false},
        {".pixmint-" + dead + "-KKKKKK", otherUsersFile, false},
    };
    fs::create_directory("other");
    writeBytes("other/.pixmint-" + dead + "-AAAAAA", oldBytes);
    bool otherUsers = false;
    for (const auto& p : planted) {
        switch (p.kind) {
            case file:
                writeBytes(p.name, oldBytes);
                break;
            case folder:
                fs::create_directory(p.name);
                break;
            case link:
                fs::create_symlink("SHIP.SPR", p.name);
                break;
            case fifo:
                ASSERT_EQ(::mkfifo(p.name.c_str(), 0600), 0);
                break;
            case otherUsersFile:
                if (!canSwitchUsers()) continue;
                writeBytes(p.name, oldBytes);
                ASSERT_EQ(::chown(p.name.c_str(), nobodyUser, nobodyUser), 0);
                otherUsers = true;
                break;
        }
    }
    ReplaceFileContents("SHIP.SPR", newBytes);
    for (const auto& p : planted) {
        if (p.kind == otherUsersFile && !otherUsers) continue;
        EXPECT_EQ(!fs::exists(fs::symlink_status(p.name)), p.removed) << p.name;
    }
    EXPECT_TRUE(fs::exists("other/.pixmint-" + dead + "-AAAAAA")) << "another directory";
    EXPECT_EQ(bytesOf("SHIP.SPR"), newBytes);
    if (!otherUsers) GTEST_SKIP() << "another user's temporary needs root to be made";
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

// Something planted under the very name the temporary file is about to get (its random letters
// foreseen): the temporary is made new and exclusively, never through a link and never into a
// file that is there, so what was planted and what it leads to keep their bytes, and the
// replacement takes a name of its own.
TEST_F(WholeFileReplacement, WhatIsPlantedUnderTheTemporarysNameIsNeitherWrittenNorFollowed) {
    const std::string foreseen = ".pixmint-" + std::to_string(::getpid()) + "-AAAAAA";
    const Bytes victimBytes = {'v', 'i', 'c', 't', 'i', 'm'};
    const struct {
        const char* what;
        std::function<void()> plant;
    } plants[] = {
        {"a link to another file", [&] { fs::create_symlink("victim", foreseen); }},
        {"a file", [&] { writeBytes(foreseen, victimBytes); }},
        {"a hard link to another file", [&] { fs::create_hard_link("victim", foreseen); }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.what);
        writeBytes("victim", victimBytes);
        writeBytes("SHIP.SPR", oldBytes);
        p.plant();
        const auto planted = fs::symlink_status(foreseen).type();
        int names = 0;
        SetTemporaryLettersHook([&] { return ++names == 1 ? std::string("AAAAAA") : ""; });
        // The removal of temporaries of killed runs would take a planted file of this process.
        SetFileCallHook([](FileCall call) { return call == FileCall::unlink ? EPERM : 0; });
        const std::string failure = failureOf([] { ReplaceFileContents("SHIP.SPR", newBytes); });
        SetFileCallHook(nullptr);
        SetTemporaryLettersHook(nullptr);
        EXPECT_EQ(failure, "none");
        EXPECT_EQ(names, 2) << "the foreseen name was taken, so another was made";
        EXPECT_EQ(bytesOf("SHIP.SPR"), newBytes);
        EXPECT_EQ(bytesOf("victim"), victimBytes);
        EXPECT_EQ(fs::symlink_status(foreseen).type(), planted);
        EXPECT_EQ(bytesOf(foreseen), victimBytes);
        EXPECT_FALSE(fs::equivalent("SHIP.SPR", "victim"));
        fs::remove(foreseen);
    }
}

// The file replaced by another one of other permissions while the bytes are written: the
// replacement looks again and takes the permissions of the file that is there now, or refuses
// when that one may not be written, rather than putting the old file's permissions back.
TEST_F(WholeFileReplacement, AFileReplacedByOneOfOtherPermissionsIsLookedAtAgain) {
    const struct {
        const char* what;
        fs::perms newPermissions;
        bool written;
    } cases[] = {
        {"a private file", fs::perms(0600), true},
        {"a file that may not be written", fs::perms(0444), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("SHIP.SPR", oldBytes);
        fs::permissions("SHIP.SPR", fs::perms(0644));
        const auto replace = [&] {
            bool changed = false;
            SetFileCallHook([&](FileCall call) {
                if (call == FileCall::fsync && !changed) {
                    changed = true;
                    writeBytes("elsewhere", {4, 4});
                    fs::permissions("elsewhere", c.newPermissions);
                    fs::rename("elsewhere", "SHIP.SPR");
                }
                return 0;
            });
            const std::string failure =
                failureOf([] { ReplaceFileContents("SHIP.SPR", newBytes); });
            SetFileCallHook(nullptr);
            return failure;
        };
        // Root may write any file, so the refusal is seen by a user of no rights.
        std::string failure;
        if (c.written || !canSwitchUsers()) {
            failure = replace();
        } else {
            for (const char* name : {".", "SHIP.SPR"})
                ASSERT_EQ(::chown(name, nobodyUser, nobodyUser), 0);
            const ChildOutcome outcome = runInChild(
                {.time = 2000ms, .extraAddressSpaceMegabytes = 0, .user = nobodyUser}, replace);
            ASSERT_TRUE(outcome.userSwitched);
            failure = outcome.report;
        }
        if (c.written) {
            EXPECT_EQ(failure, "none");
            EXPECT_EQ(bytesOf("SHIP.SPR"), newBytes);
        } else {
            EXPECT_EQ(failure, "cannot write SHIP.SPR: Permission denied");
            EXPECT_EQ(bytesOf("SHIP.SPR"), (Bytes{4, 4}));
        }
        EXPECT_EQ(fs::status("SHIP.SPR").permissions(), c.newPermissions);
        EXPECT_EQ(namesIn("."), std::set<std::string>{"SHIP.SPR"});
        fs::remove("SHIP.SPR");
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
