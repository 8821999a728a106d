/*
 * Runs the export command on small sprite files and reads the resulting PNG back with libpng to
 * check its palette, transparency and pixels. The palette comes from the --palette option, else
 * from a MAIN.PAL in the current directory, else from the VGA default, and the first three tests
 * take these sources one at a time. Each test makes its TempDirectory before it writes any input,
 * since the files have relative names and a MAIN.PAL left lying there would change the colours.
 * The later tests cover input that is refused, where the exact message and the absence of output
 * both count, and input that is accepted with a note.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// Expects a 6-bit level, 0 to 63, and spreads it over 0 to 255: 22 gives 89.05, so 89, and 32
// gives 129.52, so 130. The factor is 85 / 21, whose odd divisor means that no level falls halfway
// between two bytes.
std::uint8_t eightBits(std::uint8_t v) {
    return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0));
}

TEST(ExportedPng, IsIndexedWithThePaletteFileScaledToEightBits) {
    TempDirectory directory;
    writeFile("MAIN.PAL", levelsPalette());
    writeFile("S.SPR", spriteFileBytes({makeSprite(4, 4, 0)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png"}).exitCode, 0);
    const TestPng png = readTestPng("s.png");
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_TRUE(png.alphas.empty());  // no tRNS without --transparent
    // The size is asserted before the loop and the slices below, which would otherwise read past
    // the end of a shorter palette.
    const std::vector<std::uint8_t> registers = levelsPalette();
    ASSERT_EQ(png.palette.size(), 768u);
    for (std::size_t i = 0; i < registers.size(); ++i) {
        ASSERT_EQ(png.palette[i], eightBits(registers[i])) << "byte " << i;
    }
    // Register 1 is (1, 22, 62), register 31 (31, 52, 32), register 63 (63, 20, 0).
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 3, png.palette.begin() + 6)),
              (std::vector<std::uint8_t>{4, 89, 251}));
    // Three bytes a colour put register 31 at byte 93. Its levels round both ways: 31 is 125.48
    // and goes down, 32 is 129.52 and goes up.
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 93, png.palette.begin() + 96)),
              (std::vector<std::uint8_t>{125, 210, 130}));
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 189, png.palette.begin() + 192)),
              (std::vector<std::uint8_t>{255, 81, 0}));
}

TEST(ExportedPng, WithoutMainPalTheVgaDefaultPaletteIsUsed) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes({makeSprite(1, 1, 0)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png"}).exitCode, 0);
    const TestPng png = readTestPng("s.png");
    ASSERT_EQ(png.palette.size(), 768u);
    // Text colours 1 (0, 0, 42), 6 (42, 21, 0) and 15 (63, 63, 63); 42 is 170 and 21 is 85.
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 3, png.palette.begin() + 6)),
              (std::vector<std::uint8_t>{0, 0, 170}));
    // Register 6 starts at byte 18, and its two levels scale without rounding.
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 18, png.palette.begin() + 21)),
              (std::vector<std::uint8_t>{170, 85, 0}));
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 45, png.palette.begin() + 48)),
              (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST(ExportedPng, PaletteOptionOutranksMainPal) {
    TempDirectory directory;
    writeFile("MAIN.PAL", std::vector<std::uint8_t>(768, 0));
    std::vector<std::uint8_t> other(768, 0);
    // Byte 3 is the red of register 1. It is 0 in MAIN.PAL and also in the VGA default, so 255 in
    // the PNG can have come from OTHER.PAL alone.
    other[3] = 63;
    writeFile("OTHER.PAL", other);
    writeFile("S.SPR", spriteFileBytes({makeSprite(1, 1, 0)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png", "--palette", "OTHER.PAL"}).exitCode, 0);
    EXPECT_EQ(readTestPng("s.png").palette[3], 255);
}

TEST(ExportedPng, TransparentIndexHasTheOnlyZeroAlpha) {
    for (int index : {0, 5, 255}) {
        SCOPED_TRACE(index);
        TempDirectory directory;
        writeFile("S.SPR", spriteFileBytes({makeSprite(2, 2, 0)}));
        ASSERT_EQ(runConvert({"export", "S.SPR", "s.png", "--transparent", std::to_string(index)})
                      .exitCode,
                  0);
        // The tRNS entries stop at the transparent index, as PNG takes the colours after the last
        // entry as opaque. Index 5 gives five times 255 and then 0; index 0 gives a single 0.
        std::vector<std::uint8_t> alphas(index + 1, 255);
        alphas[index] = 0;
        EXPECT_EQ(readTestPng("s.png").alphas, alphas);
    }
}

TEST(ExportedPng, RefusesSpriteFilesItCannotShowWhole) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Each sprite is a 4-byte header and one byte a pixel: 13 and 20 bytes here. Without the last
    // two, the file ends among the pixels of the second sprite.
    std::vector<std::uint8_t> cut = spriteFileBytes({makeSprite(3, 3, 0), makeSprite(4, 4, 0)});
    cut.resize(cut.size() - 2);
    const std::vector<std::uint8_t> tooMany = spriteFileBytes(std::vector(21, makeSprite(1, 1, 0)));
    // The last two cases are bare headers, width then height as little-endian signed 16-bit
    // numbers: FE FF is a height of -2, and 0, 5 is a sprite without width. Their messages show
    // that the size is judged before any pixels are asked for.
    const std::vector<Case> cases = {
        {"empty", {}, "S.SPR: the file holds no sprites"},
        {"cut short", cut, "S.SPR: the file ends inside sprite 2"},
        {"more than 20 sprites", tooMany,
         "S.SPR: more than 20 sprites, the most a sprite file holds"},
        {"negative size",
         {2, 0, 0xFE, 0xFF},
         "S.SPR: sprite 1 has a negative size or more than 8192 pixels; the file is damaged there"},
        {"no pixels", {0, 0, 5, 0}, "S.SPR: sprite 1 is 0 x 5 and has no pixels to export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        writeFile("S.SPR", c.bytes);
        const RunResult result = runConvert({"export", "S.SPR", "s.png"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, std::string("pixmint-convert: ") + c.message + "\n");
        EXPECT_FALSE(fileExists("s.png"));
    }
}

TEST(ExportedPng, APictureBeyondTheSizeLimitIsRefusedBeforeAnythingIsWritten) {
    TempDirectory directory;
    // 20 sprites of 128 x 64 in one row, enlarged 16 times: 40960 x 1024 pixels.
    writeFile("S.SPR", spriteFileBytes(std::vector(20, makeSprite(128, 64, 0))));
    // Both limits are passed: the width is over 32768, and 40960 x 1024 is 41943040 pixels, over
    // 33554432.
    const RunResult result = runConvert({"export", "S.SPR", "s.png", "--scale", "16"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "pixmint-convert: s.png would be 40960 x 1024 pixels, too large (at most 32768 "
              "pixels a side and 33554432 pixels in all)\n");
    // Comparing the whole directory also catches a temporary or partly written file under another
    // name.
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"S.SPR"});
}

TEST(ExportedPng, TheByteAfterTheLastSpriteIsIgnoredWithANote) {
    TempDirectory directory;
    std::vector<std::uint8_t> bytes = spriteFileBytes({makeSprite(2, 2, 0)});
    // One byte is too short for another 4-byte header, so the sprite before it is still exported
    // whole and the run succeeds.
    bytes.push_back(9);
    writeFile("S.SPR", bytes);
    const RunResult result = runConvert({"export", "S.SPR", "s.png"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err,
              "pixmint-convert: note: S.SPR: the byte after the last sprite is ignored\n");
    EXPECT_EQ(readTestPng("s.png").rows, (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

}  // namespace
