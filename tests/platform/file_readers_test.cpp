// The readers of the file layer on names that stand for something other than a regular file, on
// names that do not exist, and on files longer than a reader wants: they answer at once, refuse
// in words, read no more than asked, and never create or delete a name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/numbered_files.h"
#include "platform/system/errors.h"
#include "platform/system/file_faults.h"
#include "platform/system/files.h"
#include "tests/support/child_run.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class FileReaders : public MachineTest {
  protected:
    void TearDown() override { FileCloseAll(); }
    TempDirectory directory;
};

// The failure a call raises, as "number: text", or "none".
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& error) {
        return std::to_string(error.number()) + ": " + error.what();
    }
    return "none";
}

// Each reader on each special name, in a child process that must answer within a second with
// little more memory: a reader that waited on a FIFO or read /dev/zero to its end would not.
TEST_F(FileReaders, SpecialFilesAreRefusedInWordsWithoutWaiting) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("/dev/zero", "zero");
    fs::create_symlink("/dev/urandom", "random");
    fs::create_directory("folder");
    const struct {
        const char* name;
        const char* kind;
    } specials[] = {{"fifo", "a FIFO"},
                    {"zero", "a device"},
                    {"random", "a device"},
                    {"folder", "a directory"}};
    const struct {
        const char* what;
        std::function<void(const std::string&)> read;
    } readers[] = {
        {"FileOpen for reading",
         [](const std::string& n) { FileOpen(1, n, FileAccess::readOnly); }},
        {"FileOpen for writing", [](const std::string& n) { FileOpen(1, n); }},
        {"ReadFileStart", [](const std::string& n) { ReadFileStart(n, 100); }},
        {"ReadWholeFile", [](const std::string& n) { ReadWholeFile(n, 100); }},
        {"FileReader", [](const std::string& n) { FileReader reader(n); }},
        {"ReplaceFileContents", [](const std::string& n) { ReplaceFileContents(n, {}); }},
    };
    for (const auto& special : specials) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(reader.what) + " of " + special.name);
            const ChildOutcome outcome = runInChild(
                {.time = 1000ms, .extraAddressSpaceMegabytes = 256, .user = std::nullopt},
                [&] { return failureOf([&] { reader.read(special.name); }); });
            EXPECT_TRUE(outcome.finished) << "no answer within a second";
            EXPECT_LT(outcome.memoryGrowthKilobytes, 32 * 1024);
            EXPECT_EQ(outcome.report,
                      std::string("75: cannot ") +
                          (std::string(reader.what) == "ReplaceFileContents" ? "write " : "open ") +
                          special.name + ": not a regular file (" + special.kind + ")");
        }
    }
    EXPECT_TRUE(fs::is_fifo("fifo"));
    EXPECT_TRUE(fs::is_symlink("zero"));
    EXPECT_TRUE(fs::is_directory("folder"));
}

// A FIFO that takes the file's place between the look at the name and the opening: only the
// opening itself can keep from waiting for a writer that never comes, and the check of what was
// opened refuses it. Each reader in a child that must answer within a second.
TEST_F(FileReaders, AFifoSwappedInAtTheOpeningIsRefusedWithoutWaiting) {
    const struct {
        const char* what;
        std::function<void()> read;
    } readers[] = {
        {"FileOpen for reading", [] { FileOpen(1, "SHIP.SPR", FileAccess::readOnly); }},
        {"FileOpen for writing", [] { FileOpen(1, "SHIP.SPR"); }},
        {"ReadFileStart", [] { ReadFileStart("SHIP.SPR", 100); }},
        {"ReadWholeFile", [] { ReadWholeFile("SHIP.SPR", 100); }},
        {"FileReader", [] { FileReader reader("SHIP.SPR"); }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        writeBytes("SHIP.SPR", {1, 2, 3});
        const ChildOutcome outcome = runInChild(
            {.time = 1000ms, .extraAddressSpaceMegabytes = 0, .user = std::nullopt}, [&] {
                bool swapped = false;
                SetFileCallHook([&](FileCall call) {
                    if (call == FileCall::open && !swapped) {
                        swapped = true;
                        fs::remove("SHIP.SPR");
                        ::mkfifo("SHIP.SPR", 0644);
                    }
                    return 0;
                });
                return failureOf(reader.read);
            });
        EXPECT_TRUE(outcome.finished) << "no answer within a second";
        EXPECT_EQ(outcome.report, "75: cannot open SHIP.SPR: not a regular file (a FIFO)");
        EXPECT_TRUE(fs::is_fifo("SHIP.SPR"));
        fs::remove("SHIP.SPR");
    }
}

// A FIFO made under a new file's name between the look and the creation: the creation is
// exclusive, so it is not opened as if it were the new file, and the look again refuses it.
TEST_F(FileReaders, AFifoMadeWhereANewFileIsCreatedIsNotTakenForIt) {
    const ChildOutcome outcome =
        runInChild({.time = 1000ms, .extraAddressSpaceMegabytes = 0, .user = std::nullopt}, [] {
            bool made = false;
            SetFileCallHook([&](FileCall call) {
                if (call == FileCall::open && !made) {
                    made = true;
                    ::mkfifo("NEW.SPR", 0644);
                }
                return 0;
            });
            return failureOf([] {
                FileOpen(1, "NEW.SPR");
                FileReadByte(1);
            });
        });
    EXPECT_TRUE(outcome.finished) << "no answer within a second";
    EXPECT_EQ(outcome.report, "75: cannot open NEW.SPR: not a regular file (a FIFO)");
    EXPECT_TRUE(fs::is_fifo("NEW.SPR"));
}

TEST_F(FileReaders, AReadOnlyOpeningNeverCreatesAndSaysWhyItFailed) {
    fs::create_directory("folder");
    const struct {
        std::string name;
        std::string failure;
    } cases[] = {
        {"MISSING.SPR", "53: cannot open MISSING.SPR: No such file or directory"},
        {"no-such-dir/x.spr", "53: cannot open no-such-dir/x.spr: No such file or directory"},
        {std::string(300, 'n'),
         "64: cannot open " + std::string(300, 'n') + ": File name too long"},
        {"dangling", "53: cannot open dangling: No such file or directory"},
    };
    fs::create_symlink("nowhere", "dangling");
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { FileOpen(1, c.name, FileAccess::readOnly); }), c.failure);
        EXPECT_EQ(failureOf([&] { ReadFileStart(c.name, 10); }), c.failure);
    }
    EXPECT_FALSE(fs::exists("MISSING.SPR"));
    EXPECT_FALSE(fs::exists("nowhere")) << "nothing is made at a link's end";
}

// A 2 GB sparse file: the reader that wants its start reads that much, the one that wants it
// whole refuses it without reading it, both at once.
TEST_F(FileReaders, ReadsStopAtWhatTheReaderWants) {
    writeBytes("big", {1, 2, 3, 4, 5});
    ASSERT_EQ(::truncate("big", off_t{2} << 30), 0);
    const ChildOutcome outcome =
        runInChild({.time = 1000ms, .extraAddressSpaceMegabytes = 256, .user = std::nullopt}, [] {
            const auto start = ReadFileStart("big", 3);
            return std::to_string(start.size()) + " " + std::to_string(start[2]) + "; " +
                   failureOf([] { ReadWholeFile("big", 1000); });
        });
    EXPECT_TRUE(outcome.finished);
    EXPECT_LT(outcome.memoryGrowthKilobytes, 32 * 1024);
    EXPECT_EQ(outcome.report, "3 3; 54: cannot read big: longer than 1000 bytes");

    writeBytes("exact", std::vector<std::uint8_t>(1000, 7));
    EXPECT_EQ(ReadWholeFile("exact", 1000).size(), 1000u);
    EXPECT_EQ(failureOf([] { ReadWholeFile("exact", 999); }),
              "54: cannot read exact: longer than 999 bytes");
}

TEST_F(FileReaders, AFileReaderReadsOnAndPassesOver) {
    writeBytes("data", {10, 11, 12, 13, 14, 15});
    FileReader reader("DATA");  // the case rule
    std::vector<std::uint8_t> bytes(2);
    EXPECT_EQ(reader.read(bytes), 2u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{10, 11}));
    reader.skip(3);
    bytes.assign(4, 0xEE);
    EXPECT_EQ(reader.read(bytes), 1u) << "fewer only at the end";
    EXPECT_EQ(bytes[0], 15);
    reader.skip(1000);
    EXPECT_EQ(reader.read(bytes), 0u);
}

TEST_F(FileReaders, SameExistingFileSeesThroughSpellingsLinksAndHardLinks) {
    fs::create_directory("sub");
    writeBytes("a.spr", {1});
    writeBytes("b.spr", {1});
    fs::create_hard_link("a.spr", "hard.spr");
    fs::create_symlink("a.spr", "link.spr");
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"a.spr", "a.spr", true},  {"a.spr", "./a.spr", true},  {"a.spr", "sub/../a.spr", true},
        {"a.spr", "A.SPR", true},  {"a.spr", "hard.spr", true}, {"a.spr", "link.spr", true},
        {"a.spr", "b.spr", false}, {"a.spr", "missing", false}, {"missing", "missing", false},
        {"a.spr", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameExistingFile(c.first, c.second), c.same) << c.first << " and " << c.second;
    }
}

}  // namespace
