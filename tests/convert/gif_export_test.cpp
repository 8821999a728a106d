// export --format gif: every sprite a frame, centred on the largest sprite's canvas, as giflib,
// ImageMagick and the PNG export of the same sprites see it.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "convert/gif_export.h"
#include "tests/convert/convert_test_support.h"
#include "tests/convert/gif_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// 16 x 12 is the canvas. 5 x 5 leaves 11 and 7 pixels free: 5 left and 3 above, the odd pixel
// going right and below.
std::vector<SpriteImage> mixedSprites() {
    // No single sprite has the canvas's size: the width of 16 comes from the third and the height
    // of 12 from the first. Index 0 occurs just in the first sprite and index 200 just in the
    // last, each as the top left pixel, which the tests of --transparent draw on.
    return {makeSprite(12, 12, 0), makeSprite(8, 10, 100), makeSprite(16, 6, 7),
            makeSprite(5, 5, 200)};
}
// The free columns to the left of a sprite and the free rows above it, in pixels before any
// enlargement.
struct Offset {
    int x, y;
};
// In the order of mixedSprites(), half the free space rounded down: the second sprite, 8 x 10,
// leaves 8 and 2 and so stands at (4, 1). A change to the sprites must be made here too.
const Offset offsets[] = {{2, 0}, {4, 1}, {0, 3}, {5, 3}};

// The pixel at (x, y) of frame k (scaled by `scale`) as the PNG export of sprite k gives it:
// inside the sprite its index, elsewhere `fill`.
int expectedIndex(const std::vector<TestPng>& pngs, int k, int x, int y, int scale, int fill) {
    // The PNG is already enlarged, so just the offset is multiplied. At scale 3 the last sprite
    // starts at column 15, not at 16 as half of the 33 free columns would give: the centring comes
    // before the enlargement.
    const TestPng& png = pngs[k];
    const int column = x - offsets[k].x * scale, row = y - offsets[k].y * scale;
    if (column < 0 || row < 0 || column >= png.width || row >= png.height) return fill;
    // An 8-bit indexed PNG stores one byte a pixel, so the rows can be indexed directly.
    return png.rows[static_cast<std::size_t>(row) * png.width + column];
}

std::vector<TestPng> eachPng(int scale) {
    // Needs an S.SPR with four sprites in the current directory. EXPECT is used because
    // googletest's ASSERT macros return without a value, which a function that returns the
    // pictures cannot do.
    EXPECT_EQ(
        runConvert({"export", "S.SPR", "each.png", "--each", "--scale", std::to_string(scale)})
            .exitCode,
        0);
    std::vector<TestPng> pngs;
    for (int k = 1; k <= 4; ++k) pngs.push_back(readTestPng("each-" + std::to_string(k) + ".png"));
    return pngs;
}

TEST(GifExport, FramesAreTheSpritesCentredWithThePixelsOfTheirPngExport) {
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        TempDirectory directory;
        writeFile("MAIN.PAL", levelsPalette());
        writeFile("S.SPR", spriteFileBytes(mixedSprites()));
        const RunResult run = runConvert(
            {"export", "S.SPR", "s.gif", "--format", "gif", "--scale", std::to_string(scale)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The PNG export of the same file serves as the reference, so the two formats are held to
        // the same indices and the same palette.
        const std::vector<TestPng> pngs = eachPng(scale);
        const TestGif gif = readTestGif("s.gif");
        ASSERT_EQ(gif.width, 16 * scale);
        ASSERT_EQ(gif.height, 12 * scale);
        // One global table: the PNG's palette, the registers by v x 255 / 63 rounded.
        EXPECT_EQ(gif.colours, pngs[0].palette);
        const std::vector<std::uint8_t> registers = levelsPalette();
        ASSERT_EQ(gif.colours.size(), 768u);
        for (std::size_t i = 0; i < registers.size(); ++i) {
            ASSERT_EQ(gif.colours[i], eightBitComponent(registers[i])) << "byte " << i;
        }
        EXPECT_EQ(gif.loops, 0) << "loops for ever";
        ASSERT_EQ(gif.frames.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            const TestGifFrame& frame = gif.frames[k];
            EXPECT_EQ(frame.left, 0);
            EXPECT_EQ(frame.top, 0);
            ASSERT_EQ(frame.width, gif.width);
            ASSERT_EQ(frame.height, gif.height);
            // The frames are without exception as large as the canvas and opaque here, so each one
            // covers the one before and nothing has to be cleared between them.
            EXPECT_TRUE(frame.colours.empty()) << "no table of its own";
            EXPECT_EQ(frame.transparent, NO_TRANSPARENT_COLOR);
            EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    // Outside the sprite the canvas is filled with index 0 when no transparent
                    // index is given.
                    ASSERT_EQ(frame.pixels[y * frame.width + x],
                              expectedIndex(pngs, k, x, y, scale, 0))
                        << "frame " << k + 1 << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(GifExport, TransparentIndexIsTransparentInEveryFrameAndClearedAfterIt) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes(mixedSprites()));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.gif", "--format", "gif", "--transparent", "200"})
                  .exitCode,
              0);
    const TestGif gif = readTestGif("s.gif");
    // These PNGs are made without --transparent, which does no harm as just their indices are
    // compared.
    const std::vector<TestPng> pngs = eachPng(1);
    ASSERT_EQ(gif.frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const TestGifFrame& frame = gif.frames[k];
        EXPECT_EQ(frame.transparent, 200);
        // Cleared, so that a transparent pixel shows what is behind the picture, not the frame
        // before.
        EXPECT_EQ(frame.disposal, DISPOSE_BACKGROUND);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // The margin is now filled with the transparent index instead of 0. The last
                // sprite's own first pixel is 200 as well and must keep that index.
                ASSERT_EQ(frame.pixels[y * frame.width + x], expectedIndex(pngs, k, x, y, 1, 200));
            }
        }
    }
}

// The end of each frame is rounded, not its length, and a delay is the difference between two
// ends. At 8 a second the ends 12.5, 25, 37.5 and 50 become 13, 25, 38 and 50, hence 13, 12, 13,
// 12. Rounding each delay by itself would give 13 four times, 52 instead of 50.
TEST(GifExport, DelaysSpreadTheRoundingSoTheRateHolds) {
    const struct {
        int frames, fps;
        std::vector<int> delays;
    } cases[] = {
        {4, 8, {13, 12, 13, 12}},        // 12.5 hundredths a frame
        {3, 3, {33, 34, 33}},            // a whole second
        {7, 35, {3, 3, 3, 2, 3, 3, 3}},  // 20 hundredths for 7 frames at 35
        {2, 1, {100, 100}},
        {6, 7, {14, 15, 14, 14, 14, 15}},  // 85.7: ends at 14, 29, 43, 57, 71, 86
        {1, 8, {13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.fps));
        EXPECT_EQ(frameDelays(c.frames, c.fps), c.delays);
    }
    // Over every rate and count the loop lasts 100 frames / fps hundredths, rounded, and no
    // frame is more than a hundredth off the exact delay.
    for (int fps = 1; fps <= 35; ++fps) {
        // 20 is the most sprites a file holds, and so the most frames.
        for (int frames = 1; frames <= 20; ++frames) {
            const std::vector<int> delays = frameDelays(frames, fps);
            const int total = std::accumulate(delays.begin(), delays.end(), 0);
            // This is 100 x frames / fps rounded half up in whole numbers: one frame at 8 a second
            // gives 208 / 16 = 13.
            EXPECT_EQ(total, (200 * frames + fps) / (2 * fps)) << frames << " at " << fps;
            for (int delay : delays) {
                // Both sides are multiplied by fps, so no fraction is needed: a delay of 13 at 8 a
                // second is 104 - 100 = 4, less than 8, and so less than one hundredth off.
                EXPECT_LT(std::abs(delay * fps - 100), fps) << frames << " at " << fps;
            }
        }
    }
}

TEST(GifExport, FpsOptionSetsTheDelaysThatGiflibAndImageMagickRead) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes(mixedSprites()));
    // The first row shows that the rate without the option is 8 a second. The other two give the
    // option's value once as a separate argument and once after an equals sign.
    const struct {
        std::vector<std::string> options;
        std::vector<int> delays;
    } cases[] = {
        {{}, {13, 12, 13, 12}},
        {{"--fps", "3"}, {33, 34, 33, 33}},
        {{"--fps=35"}, {3, 3, 3, 2}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"export", "S.SPR", "s.gif", "--format", "gif"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(runConvert(arguments).exitCode, 0);
        std::vector<int> read;
        for (const TestGifFrame& frame : readTestGif("s.gif").frames) read.push_back(frame.delay);
        EXPECT_EQ(read, c.delays);
        // ImageMagick prints a line for each frame: width, height, delay in hundredths and
        // disposal. The doubled backslash passes \n on as two characters, which ImageMagick itself
        // turns into the line break.
        const RunResult identify = runProgram({"identify", "-format", "%w %h %T %D\\n", "s.gif"});
        ASSERT_EQ(identify.exitCode, 0) << identify.err;
        std::ostringstream expected;
        // "None" is ImageMagick's name for the disposal that leaves the frame in place, which an
        // opaque export uses.
        for (int delay : c.delays) expected << "16 12 " << delay << " None\n";
        EXPECT_EQ(identify.out, expected.str());
    }
}

TEST(GifExport, ImageMagickFramesMatchThePngExportPixelForPixel) {
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "--transparent 0" : "opaque");
        TempDirectory directory;
        writeFile("MAIN.PAL", levelsPalette());
        writeFile("S.SPR", spriteFileBytes(mixedSprites()));
        std::vector<std::string> exportGif = {"export", "S.SPR",   "s.gif", "--format",
                                              "gif",    "--scale", "2"};
        std::vector<std::string> exportPngs = {"export", "S.SPR",   "each.png",
                                               "--each", "--scale", "2"};
        // Both exports get the option, so that a pixel of index 0 inside a sprite has alpha 0 in
        // the PNG too and the pictures stay comparable.
        if (transparent) {
            for (auto* arguments : {&exportGif, &exportPngs}) {
                arguments->insert(arguments->end(), {"--transparent", "0"});
            }
        }
        ASSERT_EQ(runConvert(exportGif).exitCode, 0);
        ASSERT_EQ(runConvert(exportPngs).exitCode, 0);
        // The frames already cover the whole canvas, so ImageMagick can write each out as it is,
        // without being told to compose them first.
        const RunResult magick = runProgram({"convert", "s.gif", "frame-%d.png"});
        ASSERT_EQ(magick.exitCode, 0) << magick.err;
        const std::vector<std::uint8_t> registers = levelsPalette();
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("frame " + std::to_string(k + 1));
            // ImageMagick numbers its files from 0, the --each export from 1.
            const RgbaPicture frame = readRgbaPng("frame-" + std::to_string(k) + ".png");
            const RgbaPicture png = readRgbaPng("each-" + std::to_string(k + 1) + ".png");
            ASSERT_EQ(frame.width, 32);
            ASSERT_EQ(frame.height, 24);
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    // The 2 is the --scale given to both exports above. It has to change along
                    // with them.
                    const int column = x - 2 * offsets[k].x, row = y - 2 * offsets[k].y;
                    const bool inside =
                        column >= 0 && row >= 0 && column < png.width && row < png.height;
                    // Starts as the margin's pixel, the colour of register 0, opaque or with alpha
                    // 0, and is replaced by the PNG's own pixel inside the sprite.
                    std::array<std::uint8_t, 4> expected = {
                        eightBitComponent(registers[0]), eightBitComponent(registers[1]),
                        eightBitComponent(registers[2]), std::uint8_t(transparent ? 0 : 255)};
                    if (inside) expected = png.at(column, row);
                    std::array<std::uint8_t, 4> seen = frame.at(x, y);
                    // Where alpha is 0 the colour is left out of the comparison, since two
                    // programs may store different values under a pixel that nobody sees.
                    if (expected[3] == 0) {
                        ASSERT_EQ(seen[3], 0) << x << ", " << y;  // its colour does not matter
                    } else {
                        ASSERT_EQ(seen, expected) << x << ", " << y;
                    }
                }
            }
        }
    }
}

TEST(GifExport, CanvasBeyondTheLimitsIsRefusedAndNothingWritten) {
    TempDirectory directory;
    // Each sprite has exactly the 8192 pixels allowed, but the canvas takes the width of one and
    // the height of the other: 8192 x 8192 is 67108864 pixels. Both sides are below 65535, so it
    // is the total that is refused.
    writeFile("S.SPR", spriteFileBytes({makeSprite(8192, 1, 0), makeSprite(1, 8192, 0)}));
    const RunResult run = runConvert({"export", "S.SPR", "s.gif", "--format", "gif"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "pixmint-convert: s.gif would be 8192 x 8192 pixels, too large (at most 65535 pixels "
              "a side and 4194304 pixels in all)\n");
    // The sprite file must be the one thing left, with no started GIF beside it.
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"S.SPR"}));
}

}  // namespace
