// The lock by which one program tells whether another still runs: held from its making to the
// holder's end, however the holder ends.

#include "platform/system/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/system/errors.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One lock goes through its whole life here: made, let go, taken over, removed. The bare names and
// the count of entries in "." need TempDirectory to make its new, empty directory the current one.
TEST(RunLock, IsHeldUntilItsHolderGoesAndThenTakenOver) {
    TempDirectory directory;
    std::optional<RunLock> mine = RunLock::make("mine.lock");
    EXPECT_EQ(fs::status("mine.lock").permissions(), fs::perms(0600));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
        << "only the lock itself stands";
    EXPECT_FALSE(RunLock::takeOver("mine.lock")) << "held, in this process too";
    EXPECT_THROW(RunLock::make("mine.lock"), PlatformError) << "the name is taken";
    // Destroying the RunLock frees the lock but not the name, so the takeover below meets a file
    // that is there but unheld. Only remove() deletes it.
    mine.reset();
    EXPECT_TRUE(fs::exists("mine.lock")) << "letting go keeps the file";
    std::optional<RunLock> taken = RunLock::takeOver("mine.lock");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(RunLock::takeOver("mine.lock")) << "held by the one that took it over";
    taken->remove();
    EXPECT_FALSE(fs::exists("mine.lock"));
    EXPECT_TRUE(RunLock::takeOver("missing.lock")) << "a missing lock counts as gone";
}

// A holder killed with SIGKILL, which no handler sees: the kernel lets its lock go.
TEST(RunLock, TheLockOfAKilledHolderIsFree) {
    TempDirectory directory;
    // The pipe makes the parent wait until the child holds the lock; without it the first takeOver
    // could run before the file is made.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        RunLock lock = RunLock::make("held.lock");
        const char byte = 1;
        // Written only after make has returned, so the byte proves that the lock is held. _exit
        // ends the child without running the exit handlers it inherited from the test program.
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(RunLock::takeOver("held.lock")) << "its holder runs";
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // kill only sends the signal; waitpid returns once the holder has ended, so by now the kernel
    // has released its lock.
    EXPECT_TRUE(RunLock::takeOver("held.lock")) << "its holder is gone";
    ::close(ready[0]);
    ::close(ready[1]);
}

// What stands under a lock's name but is no lock file of the user is refused at once.
TEST(RunLock, WhatIsNoLockFileOfTheUserIsRefusedWithoutWaiting) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("fifo.lock", 0600), 0);
    fs::create_directory("folder.lock");
    fs::create_symlink("elsewhere", "link.lock");
    std::vector<std::string> names = {"fifo.lock", "folder.lock", "link.lock"};
    if (canSwitchUsers()) {
        std::ofstream("other.lock") << "";
        ASSERT_EQ(::chown("other.lock", nobodyUser, nobodyUser), 0);
        names.push_back("other.lock");
    }
    for (const std::string& name : names) {
        // Opening a FIFO can block until its other end is opened, so each name is tried in a child
        // with one second to finish. A wait then shows as an unfinished child instead of hanging
        // the tests.
        const ChildOutcome outcome = runInChild(
            {.time = 1000ms, .extraAddressSpaceMegabytes = 0, .user = std::nullopt}, [&] {
                try {
                    RunLock::takeOver(name);
                } catch (const PlatformError&) {
                    return std::string("refused");
                }
                return std::string("taken");
            });
        EXPECT_TRUE(outcome.finished) << name;
        EXPECT_EQ(outcome.report, "refused") << name;
    }
    // Skipping comes after the loop, so the FIFO, the folder and the link are checked without root
    // too.
    if (!canSwitchUsers()) GTEST_SKIP() << "another user's lock file needs root to be made";
}

}  // namespace
