/*
 * Runs the import command on small PNGs and checks its exit code, its exact notes or errors, and
 * the bytes of the sprite file it leaves. A test sets up a TempDirectory first, then writes its
 * input under relative names, runs the command and reads the result back, so that order has to
 * stay. The expected bytes rest on the record layout: width and height as two bytes each, low byte
 * first, then one palette index per pixel, row by row, with records following one another without
 * a gap. Truecolour pictures are matched against a palette, while indexed ones keep their indices
 * unless --remap is given.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/formats/sprite_file_format.h"
#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// Registers 0 to 8 as listed; 9 to 255 all (10, 20, 30), so that duplicates test the ties.
std::vector<std::uint8_t> testPalette() {
    // Components are 6-bit levels, 0 to 63, three to a register. The 27 listed bytes fill
    // registers 0 to 8, and 247 more triples bring the size to the 768 bytes of a palette file.
    // The expected indices below depend on this order, so inserting a register shifts them.
    std::vector<std::uint8_t> bytes = {0,  0,  0, 63, 0,  0,  0,  63, 0,  0, 0, 63, 63, 63,
                                       63, 63, 0, 0,  32, 32, 32, 0,  20, 0, 0, 40, 0};
    while (bytes.size() < 768) bytes.insert(bytes.end(), {10, 20, 30});
    return bytes;
}

// One input pixel in 8-bit components and the index it must come out as. The reason is printed
// when the comparison fails, so it should explain the choice and not just name the colour.
struct Pixel {
    std::uint8_t red, green, blue, alpha;
    std::uint8_t expectedIndex;
    const char* why;
};

// Components are brought to 6 bits by scaling with 63/255 and rounding, and the distance is then
// taken between 6-bit colours. For green 121 that is 29.9, so 30: ten steps from register 7 (level
// 20) and ten from register 8 (level 40), and the lower index wins. The two whites with alpha 127
// and 128 sit on either side of the opacity limit; a clear pixel becomes index 0 whatever its
// colour, as the blue one shows, though register 3 holds that blue exactly.
const Pixel pixels[] = {
    {255, 0, 0, 255, 1, "exact red; register 5 is the same colour, the lower index wins"},
    {0, 255, 0, 255, 2, "exact green"},
    {128, 128, 128, 255, 6, "128 is 32 in 6 bits"},
    {120, 120, 120, 255, 6, "(30, 30, 30) is nearest to (32, 32, 32)"},
    {250, 10, 5, 255, 1, "(62, 2, 1) is as near to 1 as to 5"},
    {0, 121, 0, 255, 7, "(0, 30, 0) is halfway between registers 7 and 8"},
    {40, 80, 120, 255, 9, "(10, 20, 30), the lowest of its duplicates"},
    {255, 255, 255, 127, 0, "alpha below 128"},
    {255, 255, 255, 128, 4, "alpha 128 is opaque enough"},
    {0, 0, 255, 0, 0, "alpha 0"},
};

TEST(Import, TruecolourPixelsTakeTheNearestPaletteIndex) {
    TempDirectory directory;
    // No argument names MAIN.PAL: import picks it up from the working directory by itself. Without
    // it the colours would be matched against the default palette and the indices would differ.
    writeFile("MAIN.PAL", testPalette());
    std::vector<std::uint8_t> rgba;
    for (const Pixel& p : pixels) rgba.insert(rgba.end(), {p.red, p.green, p.blue, p.alpha});
    // The table becomes a picture one pixel high, so column i of the output belongs to entry i of
    // the table.
    writeTestPng("in.png", rgbaPng(static_cast<int>(std::size(pixels)), 1, rgba));
    const RunResult result = runConvert({"import", "in.png", "OUT.SPR"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The three are the grey 120, the near red (250, 10, 5) and the green 121. The grey 128 is not
    // counted, because it rounds to level 32 and so meets register 6 exactly; exactness is judged
    // after the rounding to 6 bits. A new inexact entry in the table changes this number.
    EXPECT_EQ(result.err,
              "pixmint-convert: note: in.png: 3 pixels have no exact colour in the palette and "
              "took the nearest\n");
    const std::vector<std::uint8_t> bytes = fileBytes("OUT.SPR");
    // Four header bytes, then one byte per pixel. This has to be fatal, since the lines below
    // index into the vector without a check.
    ASSERT_EQ(bytes.size(), 4 + std::size(pixels));
    EXPECT_EQ(bytes[0], std::size(pixels));  // width
    EXPECT_EQ(bytes[2], 1);                  // height
    for (std::size_t i = 0; i < std::size(pixels); ++i) {
        EXPECT_EQ(bytes[4 + i], pixels[i].expectedIndex) << pixels[i].why;
    }
}

TEST(Import, TransparentOptionChoosesWhatClearPixelsBecome) {
    TempDirectory directory;
    writeFile("MAIN.PAL", testPalette());
    // Both pixels are the same green and differ only in alpha. The opaque one takes register 2,
    // and the one with alpha 10 takes the 200 given on the command line instead of the usual 0.
    writeTestPng("in.png", rgbaPng(2, 1, {0, 255, 0, 255, 0, 255, 0, 10}));
    ASSERT_EQ(runConvert({"import", "in.png", "OUT.SPR", "--transparent", "200"}).exitCode, 0);
    EXPECT_EQ(fileBytes("OUT.SPR"), (std::vector<std::uint8_t>{2, 0, 1, 0, 2, 200}));
}

// Every colour type and depth libpng knows comes in as 8-bit colour; grey spreads to all three.
TEST(Import, OtherColourTypesAndDepthsAreReadAsColour) {
    struct Case {
        const char* name;
        TestPng png;
        std::vector<std::uint8_t> indices;
    };
    // Builds a PNG of two pixels in one row. The bytes in rows are the raw samples as the format
    // packs them, so their number depends on colour type and depth: one byte holds both pixels at
    // 1 bit, while 16-bit RGBA needs sixteen.
    auto png = [](int colourType, int bitDepth, std::vector<std::uint8_t> rows) {
        TestPng p;
        p.width = 2;
        p.height = 1;
        p.colourType = colourType;
        p.bitDepth = bitDepth;
        p.rows = std::move(rows);
        return p;
    };
    // In the 1-bit case 0x40 is binary 01 followed by padding, so the pixels are black and white,
    // registers 0 and 4. Samples of 16 bits are written high byte first; 0x8080 comes down to 128
    // and so to level 32, register 6. The last pixel has alpha 0x7FFF, which is 127 in 8 bits,
    // just under the limit of 128, and is therefore clear although its green is in the palette.
    const std::vector<Case> cases = {
        {"grey 8-bit", png(PNG_COLOR_TYPE_GRAY, 8, {255, 128}), {4, 6}},
        {"grey 1-bit", png(PNG_COLOR_TYPE_GRAY, 1, {0x40}), {0, 4}},
        {"grey and alpha", png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {128, 255, 255, 0}), {6, 0}},
        {"RGB 8-bit", png(PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 40, 80, 120}), {1, 9}},
        {"RGB 16-bit",
         png(PNG_COLOR_TYPE_RGB, 16, {0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}),
         {2, 6}},
        {"RGBA 16-bit",
         png(PNG_COLOR_TYPE_RGB_ALPHA, 16,
             {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0x7F, 0xFF}),
         {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        writeFile("MAIN.PAL", testPalette());
        writeTestPng("in.png", c.png);
        const RunResult result = runConvert({"import", "in.png", "OUT.SPR"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::uint8_t> bytes = fileBytes("OUT.SPR");
        // Skips the four header bytes, so that just the indices are compared.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()), c.indices);
    }
}

TEST(Import, IndexedPngKeepsItsIndicesAtAnyDepthAndInterlaced) {
    TempDirectory directory;
    TestPng png;
    png.width = 5;
    png.height = 3;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = 4;
    png.interlaced = true;
    // Sixteen colours, all black. With matching by colour the indices would collapse into one, so
    // the distinct values below prove that they are copied. It also explains the count in the
    // note: the picture uses indices 0 to 14, and index 0 alone agrees with the default palette,
    // where it is black too.
    png.palette.assign(16 * 3, 0);
    // Rows of 5 four-bit indices, packed two a byte.
    png.rows = {0x01, 0x23, 0x40, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xE0};
    writeTestPng("in.png", png);
    const RunResult result = runConvert({"import", "in.png", "OUT.SPR"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Five 4-bit indices take two and a half bytes, so the low half of each row's third byte is
    // padding and must not show up as a pixel.
    EXPECT_EQ(fileBytes("OUT.SPR"), (std::vector<std::uint8_t>{5, 0, 3, 0, 0, 1, 2, 3, 4, 5, 6, 7,
                                                               8, 9, 10, 11, 12, 13, 14}));
    // Its colours are not those of the default palette, and it is told so.
    EXPECT_EQ(result.err,
              "pixmint-convert: note: in.png: its own colours differ from the palette at 14 of "
              "the indices it uses; the indices are kept (use --remap to bring in its colours "
              "instead)\n");
}

// --remap takes an indexed PNG by its colours: each colour it uses goes to the nearest register
// by the truecolour rule, and the largest error is told.
TEST(Import, RemapGivesEachColourOfAnIndexedPngTheNearestRegister) {
    // In the first case index 1, grey 120, is level 30 against 32 in three components, an error of
    // about 3.5. Index 2, green 121, is level 30 against 20, an error of 10.0, and so the one
    // reported. Each palette ends in a colour that no pixel uses: white in the first, grey 120 in
    // the second. Neither is counted, which is why the second case can say that all its colours
    // are in the palette although grey 120 is not.
    const struct {
        std::vector<std::uint8_t> palette;  // the PNG's own
        std::vector<std::uint8_t> indices;  // its pixels, 4 x 2
        std::vector<std::uint8_t> registers;
        const char* note;
    } cases[] = {
        {{255, 0, 0, 120, 120, 120, 0, 121, 0, 40, 80, 120, 255, 255, 255},
         {0, 1, 2, 3, 3, 2, 1, 0},
         {1, 6, 7, 9, 9, 7, 6, 1},
         "in.png: 4 colours in use, 2 of them not in the palette took the nearest; the largest "
         "colour error is 10.0 at its index 2, now register 7 (in 6-bit steps)"},
        {{255, 0, 0, 0, 255, 0, 120, 120, 120},
         {1, 0, 1, 0, 0, 0, 0, 0},
         {2, 1, 2, 1, 1, 1, 1, 1},
         "in.png: 2 colours in use, all of them in the palette; the largest colour error is 0"},
    };
    for (const auto& c : cases) {
        TempDirectory directory;
        writeFile("MAIN.PAL", testPalette());
        TestPng png;
        png.width = 4;
        png.height = 2;
        png.colourType = PNG_COLOR_TYPE_PALETTE;
        png.palette = c.palette;
        png.rows = c.indices;
        writeTestPng("in.png", png);
        const RunResult result = runConvert({"import", "in.png", "OUT.SPR", "--remap"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, std::string("pixmint-convert: note: ") + c.note + "\n");
        // The header of a 4 x 2 sprite, before the registers.
        std::vector<std::uint8_t> expected = {4, 0, 2, 0};
        expected.insert(expected.end(), c.registers.begin(), c.registers.end());
        EXPECT_EQ(fileBytes("OUT.SPR"), expected);
    }
}

TEST(Import, CellCutsASheetInReadingOrder) {
    TempDirectory directory;
    TestPng png;
    png.width = 4;
    png.height = 4;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.palette.assign(256 * 3, 0);
    // Cells are taken from left to right and then downwards, each becoming a record with its own
    // header. The single 5 in the last corner shows that the pixels inside a cell keep their order
    // as well.
    png.rows = {1, 1, 2, 2,  //
                1, 1, 2, 2,  //
                3, 3, 4, 4,  //
                3, 3, 4, 5};
    writeTestPng("in.png", png);
    ASSERT_EQ(runConvert({"import", "in.png", "OUT.SPR", "--cell", "2x2"}).exitCode, 0);
    EXPECT_EQ(fileBytes("OUT.SPR"),
              (std::vector<std::uint8_t>{2, 0, 2, 0, 1, 1, 1, 1, 2, 0, 2, 0, 2, 2, 2, 2,
                                         2, 0, 2, 0, 3, 3, 3, 3, 2, 0, 2, 0, 4, 4, 4, 5}));
}

TEST(Import, AppendAddsRecordsAfterTheOldBytes) {
    TempDirectory directory;
    const std::vector<std::uint8_t> old =
        spriteFileBytes({makeSprite(3, 3, 0), makeSprite(1, 2, 9)});
    writeFile("OUT.SPR", old);
    writeFile("S.SPR", spriteFileBytes({makeSprite(5, 4, 60)}));
    // The PNG comes from export, so its indices survive the way back and the added record must
    // equal the one in S.SPR byte for byte.
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png"}).exitCode, 0);
    ASSERT_EQ(runConvert({"import", "s.png", "OUT.SPR", "--append"}).exitCode, 0);
    std::vector<std::uint8_t> expected = old;
    const std::vector<std::uint8_t> added = spriteFileBytes({makeSprite(5, 4, 60)});
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(fileBytes("OUT.SPR"), expected);
    ASSERT_EQ(runConvert({"import", "s.png", "OUT.SPR"}).exitCode, 0);
    EXPECT_EQ(fileBytes("OUT.SPR"), added);  // without --append the file is replaced
}

TEST(Import, AppendFollowsASymbolicLinkAndKeepsPermissions) {
    TempDirectory directory;
    writeFile("REAL.SPR", spriteFileBytes({makeSprite(1, 1, 0)}));
    // The mode is set explicitly so that it differs from what a newly created file would commonly
    // get. An append that put a fresh file in place of the old one would show up here, and one
    // that renamed it over the link would fail the symlink check.
    std::filesystem::permissions("REAL.SPR", std::filesystem::perms(0640));
    std::filesystem::create_symlink("REAL.SPR", "LINK.SPR");
    writeTestPng("in.png", rgbaPng(1, 1, {0, 0, 0, 255}));
    ASSERT_EQ(runConvert({"import", "in.png", "LINK.SPR", "--append"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.SPR"));
    // Two 1 x 1 records, the old one and the new one. The black pixel matches index 0 of the
    // default palette, as there is no MAIN.PAL here.
    EXPECT_EQ(fileBytes("REAL.SPR"), (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(std::filesystem::status("REAL.SPR").permissions(), std::filesystem::perms(0640));
}

// One import that must fail with exit code 1. The options go after the input and output names, and
// the message is given without the program name and line end, which the test adds. An empty
// existing means that OUT.SPR is not there at all, so then the command must not create it either.
struct Refusal {
    const char* name;
    TestPng png;
    std::vector<std::string> options;
    std::vector<std::uint8_t> existing;  // OUT.SPR before, when not empty
    std::string message;
};

std::vector<Refusal> refusals() {
    // A complete record with one more byte, too few for another header.
    std::vector<std::uint8_t> strayByte = spriteFileBytes({makeSprite(1, 1, 0)});
    strayByte.push_back(0);
    const std::vector<std::uint8_t> eighteen =
        spriteFileBytes(std::vector(18, makeSprite(1, 1, 0)));
    // Black and white, both exact in the default palette.
    const std::vector<std::uint8_t> b = {0, 0, 0, 255}, w = {255, 255, 255, 255};
    // A 4 x 2 picture whose rows are black black white white and black black white black. At scale
    // 2 the left block is uniform and the right one, starting at (2, 0), has a black pixel in its
    // lower right corner, so the message must name the second block.
    std::vector<std::uint8_t> blocks;
    for (const auto* pixel : {&b, &b, &w, &w, &b, &b, &w, &b}) {
        blocks.insert(blocks.end(), pixel->begin(), pixel->end());
    }
    // The sizes sit just past their limits where they can. 91 x 91 is 8281 pixels, over the 8192
    // of a sprite, and 1 x 8193 is over by one; 21 cells, or 18 old sprites and 3 new ones, are
    // one more than the 20 a file holds. Pictures filled with 255 are opaque white, so that their
    // colours give no cause for a refusal.
    return {
        {"a picture of more pixels than a sprite",
         rgbaPng(91, 91, std::vector<std::uint8_t>(91 * 91 * 4, 255)),
         {},
         {},
         "in.png: the picture is 91 x 91 pixels; a sprite has 1 to 8192 pixels in all (cut a "
         "sheet with --cell WxH)"},
        {"a strip one pixel longer than a sprite, appending",
         rgbaPng(1, 8193, std::vector<std::uint8_t>(8193 * 4, 255)),
         {"--append"},
         spriteFileBytes({makeSprite(2, 2, 0)}),
         "in.png: the picture is 1 x 8193 pixels; a sprite has 1 to 8192 pixels in all (cut a "
         "sheet with --cell WxH)"},
        {"not a whole number of cells",
         rgbaPng(10, 4, std::vector<std::uint8_t>(10 * 4 * 4, 255)),
         {"--cell", "4x4"},
         {},
         "in.png: 10 x 4 pixels is not a whole number of 4 x 4 cells"},
        {"more cells than a sprite file holds",
         rgbaPng(21, 1, std::vector<std::uint8_t>(21 * 4, 255)),
         {"--cell", "1x1"},
         {},
         "in.png: 21 sprites of 1 x 1; a sprite file holds at most 20"},
        {"an append past 20 sprites",
         rgbaPng(3, 1, std::vector<std::uint8_t>(3 * 4, 255)),
         {"--cell", "1x1", "--append"},
         eighteen,
         "OUT.SPR holds 18 sprites; 3 more would pass the 20 a sprite file holds"},
        {"an append to a file with a stray byte",
         rgbaPng(1, 1, {0, 0, 0, 255}),
         {"--append"},
         strayByte,
         "OUT.SPR: a stray byte after its last sprite; not appending to it"},
        {"a scale that does not divide the picture",
         rgbaPng(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 255)),
         {"--scale", "2"},
         {},
         "in.png: 3 x 2 pixels is not a whole number of 2 x 2 blocks"},
        {"a block of two colours",
         rgbaPng(4, 2, blocks),
         {"--scale", "2"},
         {},
         "in.png: the 2 x 2 block at (2, 0) is not one colour, so the picture is not enlarged 2 "
         "times"},
    };
}

TEST(Import, RefusalsNameTheSizeAndWriteNothing) {
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        TempDirectory directory;
        writeTestPng("in.png", refusal.png);
        if (!refusal.existing.empty()) writeFile("OUT.SPR", refusal.existing);
        std::vector<std::string> arguments = {"import", "in.png", "OUT.SPR"};
        arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
        const RunResult result = runConvert(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "pixmint-convert: " + refusal.message + "\n");
        if (refusal.existing.empty()) {
            // The input alone may remain, so a leftover temporary file would fail this as surely
            // as a partial OUT.SPR.
            EXPECT_EQ(directoryNames(), std::vector<std::string>{"in.png"});
        } else {
            EXPECT_EQ(fileBytes("OUT.SPR"), refusal.existing);
            EXPECT_EQ(directoryNames(), (std::vector<std::string>{"OUT.SPR", "in.png"}));
        }
    }
}

TEST(Import, ALayoutNoteThatDoesNotFitThePictureIsNotUsed) {
    TempDirectory directory;
    TestPng png = rgbaPng(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255));
    // The note is well formed but claims two columns of cells 2 pixels wide, which need at least 4
    // pixels across, and the picture has 2. Such a note costs just a message: the import goes on
    // as if there were none.
    png.texts = {{"pixmint layout", "columns 2 cell 2x2 scale 1 sprites 2x2 1x1"}};
    writeTestPng("in.png", png);
    const RunResult result = runConvert({"import", "in.png", "OUT.SPR"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err,
              "pixmint-convert: note: in.png: its sprite layout note does not fit the picture; "
              "not used\n");
    EXPECT_EQ(fileBytes("OUT.SPR").size(), 4u + 4u);  // the whole picture as one sprite
}

}  // namespace
