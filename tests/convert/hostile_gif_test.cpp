// GIFs made to hang the reader or make it take memory: a screen or a frame count that claims
// far more than a sprite file holds, picture data that never ends, files cut short. Each is
// refused in words, within a second and a little memory, and nothing is written.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/convert/gif_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A screen descriptor and a global table of two colours.
Bytes header(int width, int height) {
    return {'G',
            'I',
            'F',
            '8',
            '9',
            'a',
            std::uint8_t(width),
            std::uint8_t(width >> 8),
            std::uint8_t(height),
            std::uint8_t(height >> 8),
            0x80,
            0,
            0,
            0,
            0,
            0,
            255,
            255,
            255};
}

// An image descriptor for a frame without a table of its own, and the LZW minimum code size 2.
Bytes imageStart(int left, int top, int width, int height) {
    return {',',
            std::uint8_t(left),
            std::uint8_t(left >> 8),
            std::uint8_t(top),
            std::uint8_t(top >> 8),
            std::uint8_t(width),
            std::uint8_t(width >> 8),
            std::uint8_t(height),
            std::uint8_t(height >> 8),
            0,
            2};
}

// `count` data blocks of 255 bytes that are nothing but clear codes (3-bit code 4, again and
// again), so that no pixel ever comes.
Bytes clearCodes(int count) {
    const std::uint8_t pattern[] = {0x24, 0x49, 0x92};
    Bytes blocks;
    for (int k = 0; k < count; ++k) {
        blocks.push_back(255);
        for (int i = 0; i < 255; ++i) blocks.push_back(pattern[i % 3]);
    }
    return blocks;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes validGif(int frames, int width, int height) {
    TestGif gif;
    gif.width = width;
    gif.height = height;
    gif.colours = {0, 0, 0, 255, 255, 255};
    for (int k = 0; k < frames; ++k) {
        gif.frames.push_back({.width = width,
                              .height = height,
                              .pixels = Bytes(std::size_t(width) * height, std::uint8_t(k % 2))});
    }
    return testGifBytes(gif);
}

// A frame of 2 x 2 whose pixels are all there, its data going on for 200 more blocks.
Bytes dataAfterThePixels() {
    Bytes gif = validGif(1, 2, 2);
    const Bytes more = clearCodes(200);
    gif.insert(gif.end() - 2, more.begin(), more.end());  // before the blocks' end and ';'
    return gif;
}

Bytes cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

ChildOutcome importBounded(const std::string& name) {
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string("ASAN_OPTIONS=") +
                             (sanitizerOptions ? std::string(sanitizerOptions) + ":" : "") +
                             "max_allocation_size_mb=64";
    return runProgramInChild(
        {.time = 1000ms, .extraAddressSpaceMegabytes = 1024, .user = std::nullopt},
        {PIXMINT_CONVERT, "import", name, "OUT.SPR"}, {asan});
}

TEST(HostileGifs, AreRefusedAtOnceInWords) {
    const std::string limits = "(at most 65535 pixels a side and 4194304 pixels in all)";
    const Bytes exported = validGif(3, 12, 12);
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;  // after "pixmint-convert: in.gif: "
    } cases[] = {
        {"a screen of 65535 x 65535 in 19 bytes", header(65535, 65535),
         "its screen is 65535 x 65535 pixels, too large " + limits},
        {"a screen of no pixels", header(0, 7) + Bytes{';'},
         "its screen is 0 x 7 pixels, no picture " + limits},
        {"a frame of 2048 x 2048 that a sprite cannot hold",
         header(2048, 2048) + imageStart(0, 0, 2048, 2048) + clearCodes(1),
         "its frames are 2048 x 2048 pixels; a sprite has 1 to 8192 pixels in all"},
        {"frames of 91 x 91", validGif(1, 91, 91),
         "its frames are 91 x 91 pixels; a sprite has 1 to 8192 pixels in all"},
        {"21 frames", validGif(21, 1, 1),
         "more than 20 frames; a sprite file holds at most 20 sprites"},
        {"a frame of 4096 x 4096 on a small screen",
         header(4, 4) + imageStart(0, 0, 4096, 4096) + clearCodes(1),
         "frame 1 is 4096 x 4096 pixels, more than 4194304"},
        {"picture data of clear codes that never end",
         header(2, 2) + imageStart(0, 0, 2, 2) + clearCodes(20000),
         "frame 1: its picture data runs on past 1036 bytes, more than 2 x 2 pixels need"},
        {"picture data that goes on after the pixels", dataAfterThePixels(),
         "frame 1: its picture data runs on past 1036 bytes, more than 2 x 2 pixels need"},
        {"no frames", header(2, 2) + Bytes{';'}, "the GIF has no frames"},
        {"cut in the screen descriptor", cut(exported, 9), "damaged GIF (the file ends too early)"},
        {"cut in the colour table", cut(exported, 15), "damaged GIF (the file ends too early)"},
        {"cut in the picture data", cut(exported, exported.size() - 4),
         "damaged GIF (the file ends too early)"},
        {"cut before the trailer", cut(exported, exported.size() - 1),
         "damaged GIF (the file ends too early)"},
        {"an unknown record", header(2, 2) + Bytes{'!', 0xF9, 4, 0, 0, 0, 0, 0, 'x'},
         "damaged GIF (Wrong record type detected)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        writeFile("in.gif", c.bytes);
        const ChildOutcome outcome = importBounded("in.gif");
        EXPECT_TRUE(outcome.finished) << "no answer within " << outcome.took.count() << " ms";
        EXPECT_EQ(outcome.exitCode, 1) << outcome.report;
        EXPECT_LT(outcome.memoryGrowthKilobytes, 64 * 1024) << "kilobytes more memory";
        EXPECT_EQ(outcome.report, "pixmint-convert: in.gif: " + c.message + "\n");
        EXPECT_EQ(directoryNames(), (std::vector<std::string>{"in.gif"}));
    }
}

}  // namespace
