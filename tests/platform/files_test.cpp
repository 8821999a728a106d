/*
 * Checks the numbered-file calls against real files: opening, positions, reads and writes,
 * closing, deleting, failures and the matching of names. Most tests prepare or inspect files with
 * standard streams and use the file layer only for the step under test. An open file is known by
 * its number, a state shared by all calls, so the fixture closes every number after each test.
 * Failures arrive as PlatformError, which a helper turns into a plain number for comparison.
 */
#include "platform/system/files.h"
#include "platform/dos/numbered_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/file_faults.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary directory of its own and leaves no file number open for the next
// test.
class FileTest : public MachineTest {
  protected:
    // Runs before the directory member is destroyed, so the files are closed while their directory
    // still exists.
    void TearDown() override { FileCloseAll(); }

    // The stream is closed on return, so the bytes are in the file before a test opens it by
    // number.
    static void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened gives an empty vector, just like an empty file.
    static std::vector<std::uint8_t> contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The failure number that the call raises, or -1 when it raises none.
    template <typename Call>
    static int errorOf(Call&& call) {
        // Only PlatformError is turned into a number; another exception passes through and fails
        // the test.
        try {
            call();
        } catch (const PlatformError& error) {
            return error.number();
        }
        return -1;
    }

    TempDirectory directory;
};

TEST_F(FileTest, OpeningAMissingFileCreatesItEmpty) {
    FileOpen(1, "NEW.SPR");
    EXPECT_EQ(FileLength(1), 0);
    // Positions count from 1, so even an empty file starts at 1 and not at 0.
    EXPECT_EQ(FilePosition(1), 1);
    EXPECT_TRUE(fs::exists("NEW.SPR"));
}

TEST_F(FileTest, PositionsCountFrom1AndSeekingToLengthPlus1Appends) {
    writeFile("data.bin", {10, 20, 30});
    FileOpen(7, "data.bin");
    EXPECT_EQ(FileLength(7), 3);
    EXPECT_EQ(FilePosition(7), 1);
    EXPECT_EQ(FileReadByte(7), 10);
    EXPECT_EQ(FilePosition(7), 2);
    FileSeek(7, 3);
    EXPECT_EQ(FileReadByte(7), 30);
    // With three bytes in the file this seeks to 4, the place just behind the last byte, and the
    // write there makes the file longer and leaves the position at 5.
    FileSeek(7, FileLength(7) + 1);
    FileWriteByte(7, 40);
    EXPECT_EQ(FilePosition(7), 5);
    // Writing in the middle replaces the byte and does not cut the file, so the other three
    // remain.
    FileSeek(7, 1);
    FileWriteByte(7, 11);
    FileClose(7);
    EXPECT_EQ(contents("data.bin"), (std::vector<std::uint8_t>{11, 20, 30, 40}));
}

TEST_F(FileTest, WordsAreTwoBytesLowByteFirst) {
    FileOpen(1, "words.bin");
    FileWriteWord(1, 0x1234);
    // As a 16-bit word, -2 is 0xFFFE and is stored as FE FF. Reading it back must give -2 again
    // and not 65534.
    FileWriteWord(1, -2);
    EXPECT_EQ(FilePosition(1), 5);
    FileSeek(1, 1);
    EXPECT_EQ(FileReadWord(1), 0x1234);
    EXPECT_EQ(FileReadWord(1), -2);
    FileClose(1);
    EXPECT_EQ(contents("words.bin"), (std::vector<std::uint8_t>{0x34, 0x12, 0xFE, 0xFF}));
}

TEST_F(FileTest, StringsAreWrittenAndReadAtTheirLength) {
    FileOpen(2, "text.bin");
    const std::string text = "PIXELS";
    FileWriteBytes(2, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // Position 2 is the I, so three bytes give IXE and leave the position at 5.
    FileSeek(2, 2);
    std::vector<std::uint8_t> part(3);
    EXPECT_EQ(FileReadBytes(2, part), 3u);
    EXPECT_EQ(std::string(part.begin(), part.end()), "IXE");
    EXPECT_EQ(FilePosition(2), 5);
}

TEST_F(FileTest, AWordReadJustBehindTheLastByteGives0WithoutError) {
    writeFile("short.bin", {1, 2, 3});
    FileOpen(1, "short.bin");
    // In a file of three bytes, position 4 has nothing to read, so the reads give 0 and the
    // position stays where it is.
    FileSeek(1, 4);
    EXPECT_EQ(FileReadWord(1), 0);
    EXPECT_EQ(FilePosition(1), 4);
    EXPECT_EQ(FileReadByte(1), 0);
    EXPECT_EQ(FilePosition(1), 4);
}

TEST_F(FileTest, AWordReadWithOneByteLeftGetsItAsTheLowByte) {
    writeFile("short.bin", {1, 2, 0xC3});
    FileOpen(1, "short.bin");
    FileSeek(1, 3);
    // The missing high byte counts as 0, and the position moves by the one byte that was there,
    // from 3 to 4.
    EXPECT_EQ(FileReadWord(1), 0x00C3);
    EXPECT_EQ(FilePosition(1), 4);
}

TEST_F(FileTest, AShortStringReadIsFilledWith0AndAdvancesOverTheRealBytes) {
    writeFile("short.bin", {5, 6, 7, 8});
    FileOpen(1, "short.bin");
    FileSeek(1, 3);
    // The buffer starts with 0xEE, so the zeros at its end must come from the read. The unchanged
    // length checked last shows that the filling does not reach the file.
    std::vector<std::uint8_t> bytes(5, 0xEE);
    EXPECT_EQ(FileReadBytes(1, bytes), 2u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{7, 8, 0, 0, 0}));
    EXPECT_EQ(FilePosition(1), 5);
    EXPECT_EQ(FileLength(1), 4);
}

TEST_F(FileTest, CloseOneOrAll) {
    FileOpen(1, "a.bin");
    FileOpen(2, "b.bin");
    FileClose(1);
    EXPECT_EQ(errorOf([] { FileLength(1); }), error_number::badFileNumber);
    EXPECT_EQ(FileLength(2), 0);
    FileClose(1);  // not open: nothing happens
    // A closed number can be opened again.
    FileOpen(1, "a.bin");
    FileCloseAll();
    EXPECT_EQ(errorOf([] { FileLength(1); }), error_number::badFileNumber);
    EXPECT_EQ(errorOf([] { FileLength(2); }), error_number::badFileNumber);
}

TEST_F(FileTest, DeleteRemovesTheFile) {
    writeFile("gone.spr", {1});
    FileDelete("gone.spr");
    EXPECT_FALSE(fs::exists("gone.spr"));
    EXPECT_EQ(errorOf([] { FileDelete("gone.spr"); }), error_number::fileNotFound);
}

TEST_F(FileTest, FailuresRaiseTheirNumbers) {
    fs::create_directory("folder");
    FileOpen(3, "open.bin");
    // A missing file would be created, but a missing directory is not.
    EXPECT_EQ(errorOf([] { FileOpen(4, "missing/x.spr"); }), error_number::pathNotFound);
    EXPECT_EQ(errorOf([] { FileOpen(4, "folder"); }), error_number::pathFileAccessError);
    EXPECT_EQ(errorOf([] { FileOpen(4, ""); }), error_number::badFileName);
    EXPECT_EQ(errorOf([] { FileOpen(4, std::string(300, 'n')); }), error_number::badFileName);
    // Number 3 still belongs to open.bin, so it cannot be opened for another file.
    EXPECT_EQ(errorOf([] { FileOpen(3, "other.bin"); }), error_number::fileAlreadyOpen);
    // The numbers 0 and 256 are refused before the disk is touched, which the check for x.bin at
    // the end confirms.
    EXPECT_EQ(errorOf([] { FileOpen(0, "x.bin"); }), error_number::badFileNumber);
    EXPECT_EQ(errorOf([] { FileOpen(256, "x.bin"); }), error_number::badFileNumber);
    EXPECT_EQ(errorOf([] { FileReadByte(9); }), error_number::badFileNumber);
    EXPECT_EQ(errorOf([] { FileSeek(3, 0); }), error_number::badValue);
    EXPECT_FALSE(fs::exists("x.bin"));
}

TEST_F(FileTest, AFullDiskIsError61) {
    FileOpen(1, "data.bin");
    // The hook is asked at each file call: a returned errno value makes the call fail with it, and
    // 0 lets it go on.
    SetFileCallHook([](FileCall call) { return call == FileCall::write ? ENOSPC : 0; });
    // The error must come from the write itself, so the byte may not wait in a buffer until the
    // file is closed.
    const int error = errorOf([] { FileWriteByte(1, 1); });
    // The hook would stay set for later tests, so it is removed before the result is checked.
    SetFileCallHook(nullptr);
    EXPECT_EQ(error, error_number::diskFull);
}

TEST_F(FileTest, RunningOutOfFileHandlesIsError67) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks need file descriptors of their own while the error is raised.
    GTEST_SKIP() << "needs every file descriptor, which the sanitizers use too";
#endif
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again. With 32 descriptors at most, one of the 40 openings must fail.
    low.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    int error = -1;
    for (int number = 1; number <= 40 && error < 0; ++number) {
        error = errorOf([number] { FileOpen(number, "f" + std::to_string(number)); });
    }
    // The files are closed and the limit is restored before the check, so that reporting a failure
    // has descriptors to work with.
    FileCloseAll();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(error, error_number::tooManyFiles);
}

struct ErrnoCase {
    int errnoValue;
    int number;
};

// Names a case by the system's message for its errno value.
void PrintTo(const ErrnoCase& c, std::ostream* out) {
    *out << std::strerror(c.errnoValue);
}

class ErrorNumbers : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrorNumbers, FollowTheFailureTable) {
    EXPECT_EQ(ErrorNumberOfErrno(GetParam().errnoValue), GetParam().number);
}

// Several errno values share a number: a refused access and a read-only file system both give 70,
// and both kinds of descriptor shortage give 67.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorNumbers,
                         ::testing::Values(ErrnoCase{ENOENT, 53}, ErrnoCase{ENOTDIR, 76},
                                           ErrnoCase{EACCES, 70}, ErrnoCase{EROFS, 70},
                                           ErrnoCase{EISDIR, 75}, ErrnoCase{ENOSPC, 61},
                                           ErrnoCase{ENAMETOOLONG, 64}, ErrnoCase{EMFILE, 67},
                                           ErrnoCase{ENFILE, 67}, ErrnoCase{EIO, 57},
                                           ErrnoCase{ENOMEM, 7}));

TEST_F(FileTest, ANameDifferingOnlyInLetterCaseFindsTheFile) {
    writeFile("SHIP.SPR", {1, 2, 3});
    FileOpen(1, "ship.spr");
    EXPECT_EQ(FileLength(1), 3);
    FileClose(1);
    // Deleting follows the same case rule as opening. The empty directory afterwards shows that
    // the opening above made no second file.
    FileDelete("Ship.Spr");
    EXPECT_FALSE(fs::exists("SHIP.SPR"));
    EXPECT_TRUE(fs::is_empty(directory.path()));
}

TEST_F(FileTest, TheExactNameComesFirstAndTwoCaseMatchesFindNeither) {
    // Both spellings must exist side by side, so this test needs a file system that tells upper
    // from lower case.
    writeFile("ship.spr", {1});
    writeFile("SHIP.SPR", {1, 2});
    FileOpen(1, "SHIP.SPR");
    EXPECT_EQ(FileLength(1), 2);
    FileOpen(2, "Ship.spr");
    EXPECT_EQ(FileLength(2), 0);  // a new file under the name as given
    EXPECT_TRUE(fs::exists("Ship.spr"));
}

TEST_F(FileTest, ANewFileGetsTheNameAsGiven) {
    FileOpen(1, "Palette.PAL");
    FileClose(1);
    EXPECT_TRUE(fs::exists("Palette.PAL"));
    // The result is the spelling on disk, not the one asked for.
    EXPECT_EQ(ResolveFileName("PALETTE.pal"), "Palette.PAL");
}

TEST_F(FileTest, TheCaseRuleAppliesInsideADirectoryToo) {
    fs::create_directory("sprites");
    writeFile("sprites/HERO.SPR", {9});
    EXPECT_EQ(ResolveFileName("sprites/hero.spr"), "sprites/HERO.SPR");
    FileOpen(1, "sprites/hero.spr");
    EXPECT_EQ(FileReadByte(1), 9);
}

}  // namespace
