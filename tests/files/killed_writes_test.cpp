// The write-back and the overwrite of a sprite file in a process killed with SIGKILL while it
// writes: at random moments, and at each of its file calls in turn (just before the call; for a
// close, just after it, where the file layer asks the seam). A child process runs
// the editor through the dialogue; the parent kills it. The file is always either its old bytes
// or its new ones, and the temporary file a killed write leaves behind never changes it: the
// next run's LOAD and SAVE, and a last LOAD and SAVE, see the right bytes, and the next write
// into the directory removes it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "files/formats/sprite_file_format.h"
#include "platform/machine/machine.h"
#include "platform/system/file_faults.h"
#include "tests/files/write_operations.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process running the operation, which writes 'g' to the pipe just before the dialogue
// starts and 'd' once the write is done.
struct Child {
    pid_t pid;
    int pipe;
};

void tell(int pipe, char what) {
    const ssize_t written = ::write(pipe, &what, 1);
    static_cast<void>(written);  // a parent that stopped listening changes nothing here
}

Child startOperation(const WriteOperation& operation, const std::function<void()>& armInChild) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        const int out = ends[1];
        // A child killed before with unsaved work left a copy that the start-up would offer.
        forgetRecoveryCopies();
        ResetMachine();
        ScriptedHost host;
        for (const ScriptStep& step : operation.prepare) step(host);
        Clock::time_point start;
        host.wait(20).then([out, armInChild, &start] {
            tell(out, 'g');
            start = Clock::now();
            armInChild();
        });
        for (const ScriptStep& step : operation.steps) step(host);
        host.wait(20).then([out, &start] {
            tell(out, 'd');
            const std::int64_t took = (Clock::now() - start).count();
            const ssize_t written = ::write(out, &took, sizeof took);
            static_cast<void>(written);
        });
        host.run([] { startEditor(); });
        ::_exit(0);
    }
    ::close(ends[1]);
    return {pid, ends[0]};
}

bool readSignal(int pipe, char expected) {
    char got = 0;
    return ::read(pipe, &got, 1) == 1 && got == expected;
}

// Waits for the child; true when it was killed, false when it ran to its end.
bool reap(const Child& child) {
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.pipe);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A temporary file as a run killed long ago left it: its process number is above any there is.
constexpr const char* leftTemporary = ".pixmint-2147483647-KiLLed";

// Whether a temporary file of the process is in the directory.
bool temporaryOf(pid_t pid) {
    const std::string start = ".pixmint-" + std::to_string(pid) + "-";
    const auto names = temporariesLeft();
    return std::any_of(names.begin(), names.end(),
                       [&start](const std::string& name) { return name.starts_with(start); });
}

struct Tally {
    int killedBeforeTheNewBytes = 0, killedAfter = 0, ranToTheEnd = 0, leftTemporaries = 0;
};

// One trial: the file back to its old bytes (with only one temporary file of a killed run in the
// directory when asked, else with what the trials before left), the child started and killed as
// the kill function decides; the file must be old or new, and new when the child ran to its end.
void trial(const WriteOperation& operation, bool oneLeftTemporary,
           const std::function<void()>& armInChild, const std::function<void(const Child&)>& kill,
           Tally& tally) {
    writeFile(operation.file, *operation.before);
    if (oneLeftTemporary) {
        for (const std::string& name : temporariesLeft()) fs::remove(name);
        writeFile(leftTemporary, {1, 0, 1, 0, 99});
    }
    const Child child = startOperation(operation, armInChild);
    ASSERT_TRUE(readSignal(child.pipe, 'g')) << "the child reached the dialogue";
    kill(child);
    const bool killed = reap(child);
    const auto now = fileBytes(operation.file);
    const bool isNew = now == operation.after;
    EXPECT_TRUE(isNew || now == operation.before)
        << operation.file << " is neither its old nor its new bytes: "
        << (now ? std::to_string(now->size()) + " bytes" : "missing");
    if (!killed) {
        EXPECT_TRUE(isNew) << "the child ran to its end";
        ++tally.ranToTheEnd;
    } else {
        ++(isNew ? tally.killedAfter : tally.killedBeforeTheNewBytes);
    }
    tally.leftTemporaries += temporaryOf(child.pid) ? 1 : 0;
}

void print(const char* what, const WriteOperation& operation, int trials, const Tally& tally) {
    std::printf(
        "%-11s %-28s %3d trials: %3d killed with the old bytes, %3d killed with the new, %3d "
        "ran to the end; %3d left a temporary file\n",
        operation.name, what, trials, tally.killedBeforeTheNewBytes, tally.killedAfter,
        tally.ranToTheEnd, tally.leftTemporaries);
}

// After the trials, with whatever temporary files they left behind: LOAD gives the file's
// records, and SAVE without a change writes the same bytes and removes every one of them.
void expectLaterLoadAndSaveSeeTheFile(const WriteOperation& operation) {
    if (temporariesLeft().empty()) writeFile(leftTemporary, {1, 0, 1, 0, 99});
    const auto bytes = readFile(operation.file);
    const SpriteFileContents contents = parseSpriteFile(bytes);
    forgetRecoveryCopies();
    ResetMachine();
    ScriptedHost host;
    loadByKey(host, operation.file);
    host.type("s").wait(40);
    host.run([] { startEditor(); });
    ASSERT_EQ(editor.spriteCount, static_cast<int>(contents.records.size()));
    for (int n = 1; n <= editor.spriteCount; ++n) {
        EXPECT_EQ(spriteRecordBytes(spriteTable[n]),
                  spriteRecordBytes(contents.records[static_cast<std::size_t>(n - 1)]))
            << "sprite " << n;
    }
    EXPECT_EQ(readFile(operation.file), bytes);
    EXPECT_TRUE(temporariesLeft().empty()) << "the temporary files of killed runs are removed";
}

// The usual time from the start of the dialogue to the end of the write, as children left to
// finish measured it.
Clock::duration timeOfTheWrite(const WriteOperation& operation) {
    std::vector<Clock::duration> times;
    for (int k = 0; k < 5; ++k) {
        writeFile(operation.file, *operation.before);
        const Child child = startOperation(operation, [] {});
        std::int64_t took = 0;
        EXPECT_TRUE(readSignal(child.pipe, 'g') && readSignal(child.pipe, 'd') &&
                    ::read(child.pipe, &took, sizeof took) == sizeof took);
        times.push_back(Clock::duration(took));
        reap(child);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

TEST(KilledWrites, KilledAtRandomMomentsTheFileIsAlwaysItsOldOrItsNewBytes) {
    constexpr int trials = 200;
    for (const char* name : {"write-back", "overwrite"}) {
        const WriteOperation& operation = writeOperation(name);
        EditorScenario scenario;
        placeFiles(operation);
        // Kills spread from the start of the dialogue to a little after the write's usual end.
        const auto window = std::chrono::duration_cast<std::chrono::microseconds>(
            timeOfTheWrite(operation) * 5 / 4);
        std::mt19937 random(20240917);
        std::uniform_int_distribution<long> delay(0, std::max<long>(window.count(), 1));
        Tally tally;
        for (int k = 0; k < trials; ++k) {
            SCOPED_TRACE(std::string(name) + " trial " + std::to_string(k + 1));
            const auto wait = std::chrono::microseconds(delay(random));
            trial(
                operation, false, [] {},
                [wait](const Child& child) {
                    std::this_thread::sleep_for(wait);
                    ::kill(child.pid, SIGKILL);
                },
                tally);
            if (HasFatalFailure()) return;
        }
        std::printf("%-11s the write takes about %ld us; kills spread over %ld us\n", name,
                    static_cast<long>(window.count() * 4 / 5), static_cast<long>(window.count()));
        print("killed at random", operation, trials, tally);
        EXPECT_GT(tally.killedBeforeTheNewBytes, 0) << "some kills came before the new bytes";
        EXPECT_GT(tally.killedAfter + tally.ranToTheEnd, 0) << "and some after them";
        expectLaterLoadAndSaveSeeTheFile(operation);
    }
}

TEST(KilledWrites, KilledJustBeforeEachFileCallTheFileIsAlwaysItsOldOrItsNewBytes) {
    for (const char* name : {"write-back", "overwrite"}) {
        const WriteOperation& operation = writeOperation(name);
        EditorScenario scenario;
        placeFiles(operation);
        Tally tally;
        int trials = 0;
        for (int nth = 1; tally.ranToTheEnd == 0 && nth < 100; ++nth) {
            SCOPED_TRACE(std::string(name) + " killed before file call " + std::to_string(nth));
            const auto killAtCall = [nth] {
                SetFileCallHook([nth, calls = 0](FileCall) mutable {
                    if (++calls == nth) ::raise(SIGKILL);
                    return 0;
                });
            };
            // The same one temporary file of a killed run before every trial, so that each makes
            // the same calls.
            trial(
                operation, true, killAtCall, [](const Child&) {}, tally);
            ++trials;
            if (HasFatalFailure()) return;
        }
        print("killed before each file call", operation, trials, tally);
        EXPECT_EQ(tally.ranToTheEnd, 1) << "the last trial made fewer calls and ran to its end";
        EXPECT_GT(tally.killedBeforeTheNewBytes, 0);
        EXPECT_GT(tally.killedAfter, 0) << "a kill after the rename";
        expectLaterLoadAndSaveSeeTheFile(operation);
    }
}

}  // namespace
