/*
 * Runs the converter's export and import commands on small generated sprites and compares the
 * files they leave with exact bytes. The first test walks a table of option sets: it exports a
 * sprite file to PNG, imports the PNG back and expects the original bytes. The other three pin the
 * pixels of the PNG itself, so an export and import that are wrong in the same way cannot pass
 * together. Commands and checks use bare file names, so each scenario makes its TempDirectory
 * before it writes anything.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

using Arguments = std::vector<std::string>;

struct RoundTrip {
    const char* name;
    std::vector<SpriteImage> sprites;
    Arguments exportArguments;       // after "export SHIPS.SPR ships.png"
    std::vector<Arguments> imports;  // each run as "import ARGUMENTS..." in turn
};

std::vector<SpriteImage> mixedSizes() {
    // Five sprites in two columns leave the sixth cell of a sheet empty. The one pixel of the 1 x
    // 1 sprite is 255, the index that one trip also names as transparent, so it must survive being
    // equal to the fill.
    return {makeSprite(12, 12, 0), makeSprite(3, 5, 100), makeSprite(64, 64, 7),
            makeSprite(1, 1, 255), makeSprite(20, 9, 33)};
}

std::vector<SpriteImage> equalSizes(int count) {
    std::vector<SpriteImage> sprites;
    // Starts 40 apart make each sprite differ, so a wrong order shows. With 48 pixels each, the
    // sixth runs from 200 to 247 and still fits a byte.
    for (int i = 0; i < count; ++i) sprites.push_back(makeSprite(8, 6, 40 * i));
    return sprites;
}

std::vector<RoundTrip> roundTrips() {
    return {
        {"one row by default", mixedSizes(), {}, {{"ships.png", "BACK.SPR"}}},
        {"sheet of mixed sizes with an empty cell",
         mixedSizes(),
         {"--sheet", "2"},
         {{"ships.png", "BACK.SPR"}}},
        {"sheet cut by --cell",
         equalSizes(6),
         {"--sheet", "3"},
         {{"ships.png", "BACK.SPR", "--cell", "8x6"}}},
        {"sheet with transparency",
         mixedSizes(),
         {"--sheet", "3", "--transparent", "255"},
         {{"ships.png", "BACK.SPR"}}},
        {"scaled sheet",
         mixedSizes(),
         {"--sheet", "4", "--scale", "3"},
         {{"ships.png", "BACK.SPR"}}},
        {"scaled sheet undone by --scale and --cell",
         equalSizes(4),
         {"--sheet", "2", "--scale", "5"},
         {{"ships.png", "BACK.SPR", "--scale", "5", "--cell", "8x6"}}},
        {"each",
         {makeSprite(12, 12, 0), makeSprite(3, 5, 100), makeSprite(64, 64, 7)},
         {"--each", "--transparent", "0", "--scale", "2"},
         {{"ships-1.png", "BACK.SPR", "--append"},
          {"ships-2.png", "BACK.SPR", "--append"},
          {"ships-3.png", "BACK.SPR", "--append"}}},
    };
}

TEST(RoundTrip, ExportThenImportGivesTheSameSpriteFileBytes) {
    for (const RoundTrip& trip : roundTrips()) {
        SCOPED_TRACE(trip.name);
        // A new directory for each trip keeps an earlier BACK.SPR from being appended to.
        TempDirectory directory;
        const std::vector<std::uint8_t> original = spriteFileBytes(trip.sprites);
        writeFile("SHIPS.SPR", original);
        Arguments exportCommand = {"export", "SHIPS.SPR", "ships.png"};
        exportCommand.insert(exportCommand.end(), trip.exportArguments.begin(),
                             trip.exportArguments.end());
        const RunResult exported = runConvert(exportCommand);
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        // Taken by value, because the command word is inserted into it and the table is const.
        for (Arguments importCommand : trip.imports) {
            importCommand.insert(importCommand.begin(), "import");
            const RunResult imported = runConvert(importCommand);
            ASSERT_EQ(imported.exitCode, 0) << imported.err;
            EXPECT_EQ(imported.err, "");
        }
        EXPECT_EQ(fileBytes("BACK.SPR"), original);
    }
}

// The grid: cells as large as the widest and the highest sprite, in file order, each sprite at
// the top left of its cell, the rest of the cell and the empty cells in the fill index.
TEST(RoundTrip, SheetPlacesSpritesInEqualCellsInFileOrder) {
    TempDirectory directory;
    // Pixels count up from the third argument, row by row: a holds 10 to 15, b 50 to 53, c 90 and
    // 91.
    const SpriteImage a = makeSprite(2, 3, 10), b = makeSprite(4, 1, 50), c = makeSprite(1, 2, 90);
    writeFile("S.SPR", spriteFileBytes({a, b, c}));
    ASSERT_EQ(
        runConvert({"export", "S.SPR", "s.png", "--sheet", "2", "--transparent", "7"}).exitCode, 0);
    const TestPng png = readTestPng("s.png");
    ASSERT_EQ(png.width, 8);   // 2 cells of 4 across
    ASSERT_EQ(png.height, 6);  // 2 rows of 3
    const std::vector<std::uint8_t> expected = {
        10, 11, 7, 7, 50, 51, 52, 53,  //
        12, 13, 7, 7, 7,  7,  7,  7,   //
        14, 15, 7, 7, 7,  7,  7,  7,   //
        90, 7,  7, 7, 7,  7,  7,  7,   //
        91, 7,  7, 7, 7,  7,  7,  7,   //
        7,  7,  7, 7, 7,  7,  7,  7,
    };
    EXPECT_EQ(png.rows, expected);
}

TEST(RoundTrip, ScaleEnlargesByWholePixels) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes({makeSprite(2, 1, 200)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png", "--scale", "3"}).exitCode, 0);
    const TestPng png = readTestPng("s.png");
    ASSERT_EQ(png.width, 6);
    ASSERT_EQ(png.height, 3);
    const std::vector<std::uint8_t> expected = {
        200, 200, 200, 201, 201, 201,  //
        200, 200, 200, 201, 201, 201,  //
        200, 200, 200, 201, 201, 201,
    };
    // Each pixel becomes a 3 x 3 block, so 2 x 1 grows to 6 x 3.
    EXPECT_EQ(png.rows, expected);
}

TEST(RoundTrip, EachWritesNumberedFilesOfOneSpriteEach) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes({makeSprite(2, 2, 1), makeSprite(3, 1, 5)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "out.png", "--each"}).exitCode, 0);
    // The number goes before the extension and starts at 1. The full list also shows that no plain
    // out.png is written.
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"S.SPR", "out-1.png", "out-2.png"}));
    EXPECT_EQ(readTestPng("out-1.png").rows, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(readTestPng("out-2.png").rows, (std::vector<std::uint8_t>{5, 6, 7}));
}

}  // namespace
