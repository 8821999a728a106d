// pixmint-convert given inputs that could make it hang or take memory without bound: a FIFO, a
// link to /dev/zero, a 2 GB sparse file, PNG chunks that claim two gigabytes or inflate to a
// hundred megabytes; and outputs that are its own inputs under another spelling. Each run
// answers within a second under a memory limit, refuses in words with exit code 1 (2 for an
// output that is an input), and leaves every file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The converter in a child process: at most a second, and an address space limit of a gigabyte
// more than the test has (under the address sanitizer, which needs terabytes of address space,
// any one allocation above 64 MB ends the program instead). A reader that takes memory without
// bound runs into the limit, or shows in the growth of its memory below it.
ChildOutcome runBounded(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {PIXMINT_CONVERT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string("ASAN_OPTIONS=") +
                             (sanitizerOptions ? std::string(sanitizerOptions) + ":" : "") +
                             "max_allocation_size_mb=64";
    return runProgramInChild(
        {.time = 1000ms, .extraAddressSpaceMegabytes = 1024, .user = std::nullopt}, command,
        {asan});
}

void expectRefusedAtOnce(const ChildOutcome& outcome, const std::string& words) {
    EXPECT_TRUE(outcome.finished) << "no answer within " << outcome.took.count() << " ms";
    EXPECT_EQ(outcome.exitCode, 1) << outcome.report;
    EXPECT_LT(outcome.memoryGrowthKilobytes, 64 * 1024) << "kilobytes more memory";
    EXPECT_NE(outcome.report.find(words), std::string::npos) << outcome.report;
    EXPECT_EQ(outcome.report.find("out of memory"), std::string::npos) << outcome.report;
}

TEST(HostileInputs, SpecialFilesAsInputsAreRefusedAtOnce) {
    const struct {
        std::vector<std::string> arguments;
        const char* special;  // the argument that is the special file
    } cases[] = {
        {{"export", "IN.SPR", "out.png"}, "IN.SPR"},
        {{"export", "S.SPR", "out.png", "--palette", "IN.PAL"}, "IN.PAL"},
        {{"export", "S.SPR", "out.png"}, "MAIN.PAL"},
        {{"import", "in.png", "OUT.SPR"}, "in.png"},
        {{"palette", "IN.PAL", "out.gpl"}, "IN.PAL"},
    };
    for (const auto& c : cases) {
        for (const Special kind : {Special::fifo, Special::zeroDevice, Special::largeSparse}) {
            SCOPED_TRACE(c.arguments[0] + " with " + c.special + " as " + specialName(kind));
            TempDirectory directory;
            writeFile("S.SPR", spriteFileBytes({makeSprite(2, 2, 1)}));
            makeSpecial(kind, c.special);
            const auto before = directoryNames();
            const ChildOutcome outcome = runBounded(c.arguments);
            // A sparse file is a regular file: refused for its size, or for what its zeros are.
            expectRefusedAtOnce(outcome,
                                kind == Special::largeSparse ? c.special : "not a regular file");
            EXPECT_EQ(directoryNames(), before) << "nothing written, nothing deleted";
        }
    }
}

// A chunk as stored: its length (or a length it claims), its type, its data and the CRC.
std::vector<std::uint8_t> chunk(const std::string& type, const std::vector<std::uint8_t>& data,
                                std::uint32_t length) {
    std::vector<std::uint8_t> bytes;
    const auto bigEndian = [&bytes](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    bigEndian(length);
    for (const char c : type) bytes.push_back(static_cast<std::uint8_t>(c));
    for (const std::uint8_t b : data) bytes.push_back(b);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    bigEndian(static_cast<std::uint32_t>(crc));
    return bytes;
}

std::vector<std::uint8_t> chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
    return chunk(type, data, static_cast<std::uint32_t>(data.size()));
}

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// A 4 x 4 indexed PNG with the given chunk between its palette and its pixels.
std::vector<std::uint8_t> pngWith(const std::vector<std::uint8_t>& extra) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto add = [&png](const std::vector<std::uint8_t>& part) {
        png.insert(png.end(), part.begin(), part.end());
    };
    add(chunk("IHDR", {0, 0, 0, 4, 0, 0, 0, 4, 8, 3, 0, 0, 0}));
    add(chunk("PLTE", std::vector<std::uint8_t>(48, 0)));
    add(extra);
    add(chunk("IDAT", compressed(std::vector<std::uint8_t>(5 * 4, 0))));
    add(chunk("IEND", {}));
    return png;
}

std::vector<std::uint8_t> keywordAnd(const std::vector<std::uint8_t>& rest) {
    std::vector<std::uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

// Each kind of chunk libpng may take memory for: a 900-byte file whose chunk claims 2 GB (which
// the memory limit would refuse) or 256 MB (which it would grant, so that taking it shows), and
// compressed text that inflates to 100 MB. The first two end as a damaged PNG; the third is read
// without its text.
TEST(HostileInputs, PngChunkBombsAreReadUnderAMemoryLimit) {
    const std::vector<std::uint8_t> filler(800, 'x');
    constexpr std::uint32_t twoGigabytes = 0x7FFFFFFF, quarterGigabyte = 0x10000000;
    const auto inflating = compressed(std::vector<std::uint8_t>(100 << 20, 'a'));
    std::vector<std::uint8_t> zTxt = keywordAnd({0});
    zTxt.insert(zTxt.end(), inflating.begin(), inflating.end());
    std::vector<std::uint8_t> iTxt = keywordAnd({1, 0, 0, 0});
    iTxt.insert(iTxt.end(), inflating.begin(), inflating.end());
    const struct {
        const char* what;
        std::vector<std::uint8_t> extra;
        bool damaged;
    } bombs[] = {
        {"tEXt claiming 2 GB", chunk("tEXt", filler, twoGigabytes), true},
        {"zTXt claiming 2 GB", chunk("zTXt", filler, twoGigabytes), true},
        {"iTXt claiming 2 GB", chunk("iTXt", filler, twoGigabytes), true},
        {"sPLT claiming 2 GB", chunk("sPLT", filler, twoGigabytes), true},
        {"iCCP claiming 2 GB", chunk("iCCP", filler, twoGigabytes), true},
        {"an unknown chunk claiming 2 GB", chunk("prVt", filler, twoGigabytes), true},
        {"tEXt claiming 256 MB", chunk("tEXt", filler, quarterGigabyte), true},
        {"zTXt claiming 256 MB", chunk("zTXt", filler, quarterGigabyte), true},
        {"iTXt claiming 256 MB", chunk("iTXt", filler, quarterGigabyte), true},
        {"sPLT claiming 256 MB", chunk("sPLT", filler, quarterGigabyte), true},
        {"zTXt inflating to 100 MB", chunk("zTXt", zTxt), false},
        {"iTXt inflating to 100 MB", chunk("iTXt", iTxt), false},
    };
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.what);
        TempDirectory directory;
        writeFile("in.png", pngWith(bomb.extra));
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"import", "in.png", "OUT.SPR"},
              std::vector<std::string>{"palette", "in.png", "OUT.PAL"}}) {
            SCOPED_TRACE(arguments[0]);
            const ChildOutcome outcome = runBounded(arguments);
            if (bomb.damaged) {
                expectRefusedAtOnce(outcome, "in.png: damaged PNG (the file ends too early)");
                EXPECT_FALSE(fs::exists(arguments[2]));
            } else {
                EXPECT_TRUE(outcome.finished) << outcome.took.count() << " ms";
                EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
                EXPECT_LT(outcome.memoryGrowthKilobytes, 64 * 1024);
                EXPECT_TRUE(fs::exists(arguments[2]));
            }
        }
    }
}

// An output that is one of the command's inputs, however it is spelled, is refused before
// anything is read or written.
TEST(HostileInputs, AnOutputThatIsAnInputIsRefused) {
    TempDirectory directory;
    const auto sprites = spriteFileBytes({makeSprite(3, 2, 1)});
    writeFile("a.spr", sprites);
    fs::create_directory("sub");
    fs::create_hard_link("a.spr", "hard.spr");
    fs::create_symlink("a.spr", "link.spr");
    ASSERT_EQ(runConvert({"export", "a.spr", "a.png"}).exitCode, 0);
    const auto png = fileBytes("a.png");
    ASSERT_EQ(runConvert({"palette", "a.png", "p.pal"}).exitCode, 0);
    const auto palette = fileBytes("p.pal");
    const struct {
        std::vector<std::string> arguments;
    } cases[] = {
        {{"export", "a.spr", "a.spr"}},
        {{"export", "a.spr", "./a.spr"}},
        {{"export", "a.spr", "sub/../a.spr"}},
        {{"export", "a.spr", "hard.spr"}},
        {{"export", "a.spr", "link.spr"}},
        {{"export", "a.spr", "A.SPR"}},
        {{"export", "a.spr", "p.pal", "--palette", "p.pal"}},
        {{"import", "a.png", "a.png"}},
        {{"import", "a.png", "./a.png", "--append"}},
        {{"import", "a.png", "p.pal", "--palette", "./p.pal"}},
        {{"palette", "p.pal", "./p.pal"}},
        {{"palette", "a.png", "a.png"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.arguments) line += word + " ";
        SCOPED_TRACE(line);
        const RunResult result = runConvert(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("is also an input"), std::string::npos) << result.err;
        EXPECT_EQ(fileBytes("a.spr"), sprites);
        EXPECT_EQ(fileBytes("a.png"), png);
        EXPECT_EQ(fileBytes("p.pal"), palette);
        EXPECT_TRUE(fs::is_symlink("link.spr"));
    }
}

// Whatever shape LOAD takes (any width and height whose product is at most 8,192), export writes
// and import takes back, byte for byte.
TEST(HostileInputs, ImportTakesBackEverySpriteExportWrites) {
    for (const auto& sizes : std::vector<std::vector<std::pair<int, int>>>{
             {{91, 2}}, {{8192, 1}}, {{1, 8192}}, {{128, 64}}, {{91, 2}, {3, 3}, {1, 200}}}) {
        std::vector<SpriteImage> sprites;
        std::string name;
        for (const auto& [width, height] : sizes) {
            sprites.push_back(makeSprite(width, height, width + height));
            name += std::to_string(width) + "x" + std::to_string(height) + " ";
        }
        SCOPED_TRACE(name);
        TempDirectory directory;
        writeFile("IN.SPR", spriteFileBytes(sprites));
        for (const std::vector<std::string>& exportOptions :
             {std::vector<std::string>{}, std::vector<std::string>{"--sheet", "1"}}) {
            std::vector<std::string> arguments = {"export", "IN.SPR", "out.png"};
            arguments.insert(arguments.end(), exportOptions.begin(), exportOptions.end());
            const RunResult exported = runConvert(arguments);
            ASSERT_EQ(exported.exitCode, 0) << exported.err;
            const RunResult imported = runConvert({"import", "out.png", "BACK.SPR"});
            EXPECT_EQ(imported.exitCode, 0) << imported.err;
            EXPECT_EQ(fileBytes("BACK.SPR"), fileBytes("IN.SPR"));
        }
    }
}

}  // namespace
