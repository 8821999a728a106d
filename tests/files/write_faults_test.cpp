// Every way the editor writes a file, under a failing disk: each file call made to fail in turn,
// a disk with no room or not enough, and a read-only one. The file always keeps its old bytes
// (with the failure said in words) or gets the new ones, the editor goes on, the sprites in
// memory stay as they were, and nothing is left in the directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "editor/core/editor.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "platform/system/file_faults.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/files/write_operations.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

const char* callName(FileCall call) {
    switch (call) {
        case FileCall::open:
            return "open";
        case FileCall::read:
            return "read";
        case FileCall::write:
            return "write";
        case FileCall::fsync:
            return "fsync";
        case FileCall::rename:
            return "rename";
        case FileCall::close:
            return "close";
        case FileCall::unlink:
            return "unlink";
    }
    return "?";
}

// Fails the nth call of one kind from the moment the operation's dialogue starts.
struct Countdown {
    FileCall call;
    int nth;
    int errnoValue;
    int calls = 0;
    bool fired = false;

    void arm() {
        SetFileCallHook([this](FileCall made) {
            if (made != call || ++calls != nth) return 0;
            fired = true;
            return errnoValue;
        });
    }
};

// Whether the operation must make a call of that kind: every whole-file replacement opens,
// writes, flushes to disk, closes and renames; an operation on a file that is there before
// reads it first; a temporary file of a killed run in the directory is deleted. A fault of each
// such call must fire, or the table would pass over a call that is never made (a flush to disk
// left out, say).
bool mustMake(const WriteOperation& operation, FileCall call) {
    switch (call) {
        case FileCall::read:
            return operation.before.has_value();
        case FileCall::unlink:
            return std::any_of(
                operation.otherFiles.begin(), operation.otherFiles.end(),
                [](const auto& file) { return file.first.starts_with(".pixmint-"); });
        default:
            return true;
    }
}

TEST(WriteFaults, EachFileCallFailingInTurnLeavesTheOldBytesOrTheNewOnes) {
    const struct {
        FileCall call;
        int errnoValue;
    } faults[] = {{FileCall::open, EIO},  {FileCall::read, EIO},   {FileCall::write, ENOSPC},
                  {FileCall::fsync, EIO}, {FileCall::rename, EIO}, {FileCall::rename, EXDEV},
                  {FileCall::close, EIO}, {FileCall::unlink, EIO}};
    for (const WriteOperation& operation : writeOperations()) {
        for (const auto& fault : faults) {
            int trials = 0, done = 0;
            for (int nth = 1; nth < 100; ++nth) {
                SCOPED_TRACE(std::string(operation.name) + ", " + callName(fault.call) + " " +
                             std::to_string(nth) + " fails with " +
                             std::strerror(fault.errnoValue));
                EditorScenario scenario;
                placeFiles(operation);
                Countdown countdown{fault.call, nth, fault.errnoValue};
                OperationRun run;
                scriptOperation(
                    scenario.host, operation, run, [&] { countdown.arm(); },
                    [] { SetFileCallHook(nullptr); });
                run.exitCode = scenario.run();
                SetFileCallHook(nullptr);
                if (!countdown.fired) break;
                ++trials;
                if (expectOldOrNew(operation, run)) {
                    ++done;
                } else if (fault.errnoValue != EXDEV) {
                    EXPECT_NE(run.screens.find(std::strerror(fault.errnoValue)), std::string::npos)
                        << run.screens;
                }
            }
            std::printf("%-35s %-6s %-26s %2d calls failed: %2d written, %2d kept\n",
                        operation.name, callName(fault.call), std::strerror(fault.errnoValue),
                        trials, done, trials - done);
            if (mustMake(operation, fault.call)) {
                EXPECT_GT(trials, 0) << operation.name << " made no " << callName(fault.call)
                                     << " call for the fault to fail";
                // The write stands on each of these calls: one of them failing keeps the old
                // bytes (a file that is not flushed to disk is never renamed into place). Only
                // the removal of what killed runs left is best effort.
                if (fault.call != FileCall::unlink) {
                    EXPECT_GT(trials - done, 0)
                        << "no failing " << callName(fault.call) << " call of " << operation.name
                        << " stopped the write";
                }
            }
        }
    }
}

// From no room at all up to the room of one record, and then room for the whole new file and a
// page more, on a tmpfs that counts in pages of 4,096 bytes. Less room than the new file takes
// can never hold it; with room enough the write must be done.
TEST(WriteFaults, AFullDiskKeepsTheOldBytesAndSaysSoInWords) {
    constexpr std::uintmax_t record = 4 + 64 * 64;
    for (const WriteOperation& operation : writeOperations()) {
        const std::uintmax_t newFile = operation.after.size();
        for (const std::uintmax_t room :
             {std::uintmax_t{0}, std::uintmax_t{1}, std::uintmax_t{512}, std::uintmax_t{4095},
              std::uintmax_t{4096}, record, newFile + 4096}) {
            SCOPED_TRACE(std::string(operation.name) + " with " + std::to_string(room) +
                         " bytes free");
            EditorScenario scenario;
            TmpfsCurrentDirectory disk("256k");
            if (!disk.mounted())
                GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
            placeFiles(operation);
            OperationRun run;
            scriptOperation(
                scenario.host, operation, run, [room] { fillLeaving(room); }, [] {});
            run.exitCode = scenario.run();
            const bool done = expectOldOrNew(operation, run);
            std::printf("%-35s %5ju bytes free: %s\n", operation.name, room,
                        done ? "written" : "kept, reported");
            if (room < newFile) {
                EXPECT_FALSE(done);
            }
            if (room >= newFile + 4096) {
                EXPECT_TRUE(done);
            }
            if (!done) {
                EXPECT_NE(run.screens.find("No space left on device"), std::string::npos)
                    << run.screens;
            }
        }
    }
}

TEST(WriteFaults, AReadOnlyDirectoryKeepsTheOldBytesAndLeavesNoTemporaryFile) {
    for (const WriteOperation& operation : writeOperations()) {
        SCOPED_TRACE(operation.name);
        EditorScenario scenario;
        TmpfsCurrentDirectory disk("256k");
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
        placeFiles(operation);
        OperationRun run;
        scriptOperation(
            scenario.host, operation, run, [&] { ASSERT_TRUE(disk.disk().makeReadOnly()); }, [] {});
        run.exitCode = scenario.run();
        EXPECT_FALSE(expectOldOrNew(operation, run));
        EXPECT_NE(run.screens.find("Read-only file system"), std::string::npos) << run.screens;
    }
}

// The dialogues that only read open their file for reading alone: in a folder on a read-only file
// system an existing file loads, and a missing name is "does not exist", not a failure to create.
TEST(WriteFaults, TheReadingDialoguesWorkInAReadOnlyFolder) {
    const struct {
        const char* what;
        std::function<void(ScriptedHost&)> steps;
        const char* said;
        std::function<bool()> done;
    } cases[] = {
        {"LOAD of a file", [](ScriptedHost& h) { h.type("l").type("ship").enter(); },
         "Loading... sprite number :", [] { return editor.spriteCount == 1; }},
        {"LOAD of a missing name", [](ScriptedHost& h) { h.type("l").type("gone").enter(); },
         "This file does not exist.", [] { return editor.spriteCount == 0; }},
        {"LOAD PALETTE of a file", [](ScriptedHost& h) { h.type("p").type("dark").enter(); }, "",
         [] {
             return machine.colourRegisters[1] == Rgb6{0, 0, 9};
         }},
        {"LOAD PALETTE of a missing name",
         [](ScriptedHost& h) { h.type("p").type("gone").enter(); }, "This file does not exist.",
         [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScenario scenario;
        TmpfsCurrentDirectory disk("256k");
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
        writeFile("SHIP.SPR", spriteRecord(12, 12, 0));
        std::vector<std::uint8_t> dark(768, 0);
        dark[5] = 9;
        writeFile("DARK.PAL", dark);
        ASSERT_TRUE(disk.disk().makeReadOnly());
        const std::set<std::string> before = directoryNames();
        std::string screens;
        c.steps(scenario.host);
        scenario.host.then([&] { screens = VisibleTextRows() + graphicsScreenText(); });
        scenario.host.type("z").wait(20);
        scenario.run();
        EXPECT_NE(screens.find(c.said), std::string::npos) << screens;
        EXPECT_EQ(screens.find("File error"), std::string::npos) << screens;
        EXPECT_TRUE(c.done());
        EXPECT_EQ(directoryNames(), before);
    }
}

}  // namespace
