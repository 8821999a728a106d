// import of GIFs: what export made gives back the sprite file's bytes; any other GIF becomes one
// sprite a frame, composed as a viewer shows it; hostile GIFs are refused at once in words.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "convert/gif_note.h"
#include "tests/convert/convert_test_support.h"
#include "tests/convert/gif_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

// `pixels` must hold width x height indices from 0 to 255, row after row from the top. Neither the
// number nor the range is checked here.
SpriteImage spriteOf(int width, int height, const std::vector<int>& pixels) {
    SpriteImage sprite;
    sprite.width = static_cast<std::int16_t>(width);
    sprite.height = static_cast<std::int16_t>(height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        sprite.pixels[i] = static_cast<std::uint8_t>(pixels[i]);
    }
    return sprite;
}

// The 8-bit colours of the registers of levelsPalette(), as export writes them.
std::vector<std::uint8_t> levelsColours() {
    // Export rounds the 6-bit levels in the same way, so a GIF with these colours matches a
    // MAIN.PAL of levelsPalette() and import has no difference to report.
    std::vector<std::uint8_t> colours;
    for (std::uint8_t component : levelsPalette()) colours.push_back(eightBitComponent(component));
    return colours;
}

// Lets a test write its pixels as plain ints, which a braced list of bytes would refuse for values
// that are not constants. The values must be 0 to 255.
std::vector<std::uint8_t> pixelsOf(const std::vector<int>& values) {
    return {values.begin(), values.end()};
}

// The import is given no --scale, even for the enlarged export: the note that export leaves in the
// GIF tells the sprites' sizes and the scale, so each frame can be cut back to its sprite.
// Comparing whole files also checks the headers and the order.
TEST(GifImport, WhatExportWroteGivesBackTheSpriteFilesBytes) {
    std::vector<SpriteImage> fullSlots;
    // Both limits at once: 20 sprites, each of 128 x 64 = 8192 pixels. The starting index moves by
    // 11 a sprite, so two frames that changed places would be noticed.
    for (int k = 0; k < 20; ++k) fullSlots.push_back(makeSprite(128, 64, 11 * k));
    // The 200 of the scaled case is also a pixel of its second sprite, so a transparent pixel
    // inside a sprite has to come back as its index. The last case has a canvas of 8192 x 512 =
    // 4194304 pixels, exactly the most that export allows.
    const struct {
        const char* name;
        std::vector<SpriteImage> sprites;
        Arguments exportOptions, importOptions;
    } cases[] = {
        {"mixed sizes",
         {makeSprite(12, 12, 0), makeSprite(3, 5, 100), makeSprite(64, 64, 7),
          makeSprite(1, 1, 255), makeSprite(20, 9, 33)},
         {},
         {}},
        {"scaled, transparent and fast",
         {makeSprite(12, 12, 0), makeSprite(7, 4, 200), makeSprite(1, 12, 9)},
         {"--scale", "3", "--transparent", "200", "--fps", "35"},
         {}},
        {"transparent colour 0 over a palette file",
         {makeSprite(16, 16, 0), makeSprite(5, 6, 0)},
         {"--transparent", "0", "--palette", "MAIN.PAL"},
         {"--palette", "MAIN.PAL"}},
        {"twenty full slots", fullSlots, {}, {}},
        {"the longest and the tallest sprites",
         {makeSprite(8192, 1, 3), makeSprite(1, 512, 4)},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        // Written for each case, so that export and import find the same palette. With different
        // ones the import would report differing colours and the check for silence below would
        // fail.
        writeFile("MAIN.PAL", levelsPalette());
        const std::vector<std::uint8_t> bytes = spriteFileBytes(c.sprites);
        writeFile("S.SPR", bytes);
        Arguments exportArguments = {"export", "S.SPR", "s.gif", "--format", "gif"};
        exportArguments.insert(exportArguments.end(), c.exportOptions.begin(),
                               c.exportOptions.end());
        ASSERT_EQ(runConvert(exportArguments).exitCode, 0);
        Arguments importArguments = {"import", "s.gif", "BACK.SPR"};
        importArguments.insert(importArguments.end(), c.importOptions.begin(),
                               c.importOptions.end());
        const RunResult run = runConvert(importArguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(fileBytes("BACK.SPR"), bytes);
        // Once more after them with --append.
        ASSERT_EQ(runConvert({"import", "s.gif", "BACK.SPR", "--append"}).exitCode,
                  c.sprites.size() <= 10 ? 0 : 1);
        // Twice the sprites must still fit the 20 of a file. The case of twenty would come to 40
        // and is refused; the others have 5 at most and end up as the same bytes two times over.
        if (c.sprites.size() <= 10) {
            std::vector<std::uint8_t> twice = bytes;
            twice.insert(twice.end(), bytes.begin(), bytes.end());
            EXPECT_EQ(fileBytes("BACK.SPR"), twice);
        }
    }
}

// Frames of several sizes and places with every disposal, as a browser composes them: the
// screen starts empty; disposal 2 clears the frame's place afterwards, disposal 3 puts back what
// was under it, 0 and 1 leave it; transparent pixels leave what is under them.
TEST(GifImport, FramesAreComposedAsAViewerShowsThem) {
    // The pixels have different indices wherever a mix-up could happen, and 50 and 60 stand for
    // transparent in their frames, so a wrong index in the result tells which frame or disposal
    // went wrong.
    TestGif gif;
    gif.width = 4;
    gif.height = 3;
    gif.colours = levelsColours();
    // The third frame draws 20 over 11 and 21 over 14, and disposal 3 brings 11 and 14 back for
    // the fourth. The fourth draws 30 in the corner and disposal 2 empties it again. The fifth has
    // no control block, so it has no transparent index and stays in place for the sixth.
    gif.frames = {
        {.left = 1,
         .top = 0,
         .width = 2,
         .height = 2,
         .pixels = pixelsOf({1, 2, 3, 4}),
         .disposal = DISPOSE_DO_NOT},
        {.left = 0,
         .top = 0,
         .width = 4,
         .height = 3,
         .pixels = pixelsOf({50, 50, 7, 8, 9, 10, 11, 12, 13, 14, 15, 50}),
         .disposal = 0,
         .transparent = 50},
        {.left = 1,
         .top = 1,
         .width = 2,
         .height = 2,
         .pixels = pixelsOf({60, 20, 21, 60}),
         .disposal = DISPOSE_PREVIOUS,
         .transparent = 60},
        {.left = 3,
         .top = 2,
         .width = 1,
         .height = 1,
         .pixels = pixelsOf({30}),
         .disposal = DISPOSE_BACKGROUND},
        {.left = 0,
         .top = 0,
         .width = 2,
         .height = 1,
         .pixels = pixelsOf({40, 41}),
         .control = false},
        // Reaching past the screen's right and bottom edges, as ImageMagick writes frames larger
        // than the first: only its part on the screen shows.
        {.left = 3,
         .top = 1,
         .width = 3,
         .height = 3,
         .pixels = pixelsOf({70, 71, 72, 73, 74, 75, 76, 77, 78})},
    };
    // What each frame shows, the empty screen as E.
    const int E = -1;
    const std::vector<std::vector<int>> shown = {
        {E, 1, 2, E, /**/ E, 3, 4, E, /**/ E, E, E, E},
        {E, 1, 7, 8, /**/ 9, 10, 11, 12, /**/ 13, 14, 15, E},
        {E, 1, 7, 8, /**/ 9, 10, 20, 12, /**/ 13, 21, 15, E},
        {E, 1, 7, 8, /**/ 9, 10, 11, 12, /**/ 13, 14, 15, 30},
        {40, 41, 7, 8, /**/ 9, 10, 11, 12, /**/ 13, 14, 15, E},
        {40, 41, 7, 8, /**/ 9, 10, 11, 70, /**/ 13, 14, 15, 73},
    };
    // Screen that no frame has drawn on becomes index 0, or the index of --transparent when that
    // is given. Neither 0 nor 99 occurs in the frames, so such a pixel in the result can have come
    // from nothing but the empty screen.
    for (const int empty : {0, 99}) {
        SCOPED_TRACE(empty);
        TempDirectory directory;
        writeFile("MAIN.PAL", levelsPalette());
        writeFile("in.gif", testGifBytes(gif));
        Arguments arguments = {"import", "in.gif", "OUT.SPR"};
        if (empty != 0) arguments.insert(arguments.end(), {"--transparent", "99"});
        const RunResult run = runConvert(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<SpriteImage> expected;
        // Taken by value, because E is replaced in place and `shown` has to stay as it is for the
        // second pass.
        for (std::vector<int> pixels : shown) {
            for (int& pixel : pixels) pixel = pixel == E ? empty : pixel;
            expected.push_back(spriteOf(4, 3, pixels));
        }
        EXPECT_EQ(fileBytes("OUT.SPR"), spriteFileBytes(expected));
    }
}

// GIF stores interlaced rows in four passes. With 11 rows these are 0 and 8, then 4, then 2, 6 and
// 10, then the odd ones, so each pass has at least one row and the first has more than one.
TEST(GifImport, InterlacedRowsAreTakenInTheirPlaces) {
    TestGif gif;
    gif.width = 2;
    gif.height = 11;
    gif.colours = levelsColours();
    std::vector<int> pixels;
    // Pixel i has the value i, so a row put in the wrong place changes the result. The test
    // picture lists its rows from top to bottom, and testGifBytes stores them in interlaced order.
    for (int i = 0; i < 22; ++i) pixels.push_back(i);
    gif.frames = {{.width = 2, .height = 11, .pixels = pixelsOf(pixels), .interlaced = true}};
    TempDirectory directory;
    writeFile("MAIN.PAL", levelsPalette());
    writeFile("in.gif", testGifBytes(gif));
    ASSERT_EQ(runConvert({"import", "in.gif", "OUT.SPR"}).exitCode, 0);
    EXPECT_EQ(fileBytes("OUT.SPR"), spriteFileBytes({spriteOf(2, 11, pixels)}));
}

TEST(GifImport, ColoursAreTheGifsIndicesOrWithRemapTheNearestRegisters) {
    // Registers 5 and 9 of levelsPalette() are (5, 26, 58) and (9, 30, 54) in 6 bits.
    std::vector<std::uint8_t> local = {
        eightBitComponent(5),  eightBitComponent(26), eightBitComponent(58),  // register 5
        eightBitComponent(10), eightBitComponent(30), eightBitComponent(54),  // 1 from 9
    };
    std::vector<std::uint8_t> global = levelsColours();
    // This is the red of index 2, which goes from 8 to 255. In 6 bits the colour is then (63, 23,
    // 61), far from each register.
    global[3 * 2] = 255;  // index 2 is not register 2 (2, 23, 61)
    TestGif gif;
    gif.width = 2;
    gif.height = 1;
    gif.colours = global;
    gif.frames = {
        {.width = 2, .height = 1, .pixels = pixelsOf({0, 1}), .colours = local},
        {.width = 2, .height = 1, .pixels = pixelsOf({2, 3})},
    };
    TempDirectory directory;
    writeFile("MAIN.PAL", levelsPalette());
    writeFile("in.gif", testGifBytes(gif));

    // Kept: the indices as they are, and a word on the three whose colours differ.
    RunResult run = runConvert({"import", "in.gif", "OUT.SPR"});
    // Index 3 is the one that agrees. Indices 0 and 1 of the first frame have colours of its own
    // table, those of register 5 and near register 9, and index 2 has the changed red.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "pixmint-convert: note: in.gif: its own colours differ from the palette at 3 of "
              "the indices it uses; the indices are kept\n");
    EXPECT_EQ(fileBytes("OUT.SPR"),
              spriteFileBytes({spriteOf(2, 1, {0, 1}), spriteOf(2, 1, {2, 3})}));

    // Remapped, each colour to the register at the least squared distance. (63, 23, 61) is
    // nearest register 22 (22, 43, 41): 41² + 20² + 20² = 2481, and sqrt(2481) is 49.8.
    run = runConvert({"import", "in.gif", "OUT.SPR", "--remap"});
    // Of the four colours, register 5's and index 3's are exact. (10, 30, 54) is 1 from register 9
    // but further from register 10, (10, 31, 53), at a squared distance of 2. The note names just
    // the worst, at index 2.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "pixmint-convert: note: in.gif: 4 colours in use, 2 of them not in the palette took "
              "the nearest; the largest colour error is 49.8 at index 2 of frame 2, now register "
              "22 (in 6-bit steps)\n");
    EXPECT_EQ(fileBytes("OUT.SPR"),
              spriteFileBytes({spriteOf(2, 1, {5, 9}), spriteOf(2, 1, {22, 3})}));
}

TEST(GifImport, AGifOfImageMagickGivesBackTheSpritesByTheirColours) {
    // ImageMagick writes frames of its own making (its own colour tables and compression) from
    // the PNG export of each sprite; --remap finds each colour's register again. Registers 0 to
    // 63 of levelsPalette() are all different colours.
    TempDirectory directory;
    // Has to be there for the export and for the import: the first turns indices into these
    // colours and the second turns the colours back. With two registers of the same colour the
    // second step could not tell which index was meant.
    writeFile("MAIN.PAL", levelsPalette());
    // 32 pixels each, from 0, 16 and 32 on: the 96 pixels use the registers 0 to 63, and the 32
    // that two sprites share count once in the 64 of the note.
    const std::vector<SpriteImage> sprites = {makeSprite(8, 4, 0), makeSprite(8, 4, 16),
                                              makeSprite(8, 4, 32)};
    writeFile("S.SPR", spriteFileBytes(sprites));
    ASSERT_EQ(runConvert({"export", "S.SPR", "each.png", "--each"}).exitCode, 0);
    // The sprites have the same size, so the frames need no cutting, and the result carries no
    // pixmint note: the import has to rely on the frames and their colours.
    const RunResult magick = runProgram({"convert", "-delay", "10", "-loop", "0", "each-1.png",
                                         "each-2.png", "each-3.png", "magick.gif"});
    ASSERT_EQ(magick.exitCode, 0) << magick.err;
    const RunResult run = runConvert({"import", "magick.gif", "BACK.SPR", "--remap"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "pixmint-convert: note: magick.gif: 64 colours in use, all of them in the palette; "
              "the largest colour error is 0\n");
    EXPECT_EQ(fileBytes("BACK.SPR"), spriteFileBytes(sprites));
}

TEST(GifImport, ANoteThatDoesNotFitIsNotUsed) {
    // Frame k is filled with index k, so the result shows both the order of the frames and whether
    // each was taken whole.
    const auto frames = [](int count) {
        std::vector<TestGifFrame> list;
        for (int k = 0; k < count; ++k) {
            list.push_back({.width = 2, .height = 2, .pixels = pixelsOf({k, k, k, k})});
        }
        return list;
    };
    // The first note has two sizes for three frames. The second has the right count, but a 2 x 2
    // sprite at scale 2 needs a 4 x 4 canvas and the GIF is 2 x 2. The third has a scale of 0,
    // which no enlargement can have, and gets the same words as the second.
    const struct {
        const char* name;
        std::string comment;
        int frames;
        std::string note;  // after "pixmint-convert: note: in.gif: "
    } cases[] = {
        {"more frames than noted sprites", "pixmint animation scale 1 sprites 2x2 1x1", 3,
         "its pixmint note lists 2 sprites for 3 frames; not used"},
        {"another screen than the noted canvas", "pixmint animation scale 2 sprites 2x2", 1,
         "its pixmint note does not fit the GIF; not used"},
        {"a damaged note", "pixmint animation scale 0 sprites 2x2", 1,
         "its pixmint note does not fit the GIF; not used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        writeFile("MAIN.PAL", levelsPalette());
        TestGif gif;
        gif.width = gif.height = 2;
        gif.colours = levelsColours();
        gif.comments = {c.comment};
        gif.frames = frames(c.frames);
        writeFile("in.gif", testGifBytes(gif));
        const RunResult run = runConvert({"import", "in.gif", "OUT.SPR"});
        // A bad note does not stop the import: it is reported, then the GIF is treated like one
        // from another program.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "pixmint-convert: note: in.gif: " + c.note + "\n");
        std::vector<SpriteImage> whole;
        // Each sprite is the full 2 x 2 frame. Had the first case's note been followed, its second
        // sprite would be 1 x 1.
        for (int k = 0; k < c.frames; ++k) whole.push_back(spriteOf(2, 2, {k, k, k, k}));
        EXPECT_EQ(fileBytes("OUT.SPR"), spriteFileBytes(whole));
    }
}

TEST(GifImport, ScaleUndoesAnEnlargementAndCellIsRefused) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes({makeSprite(3, 2, 5)}));
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.gif", "--format", "gif", "--scale", "4"}).exitCode,
              0);
    // --scale takes whole frames, without the note: 12 x 8 in blocks of 2 are 6 x 4 pixels.
    RunResult run = runConvert({"import", "s.gif", "A.SPR", "--scale", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Just the length is checked: a 4-byte header and 24 pixels mean that one sprite of 6 x 4 was
    // written. Had the note been used, the sprite would be 3 x 2 and the file 10 bytes.
    ASSERT_EQ(fileBytes("A.SPR").size(), 4u + 6 * 4);
    // The scale of the export gives the original back, by the option instead of the note.
    run = runConvert({"import", "s.gif", "B.SPR", "--scale", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fileBytes("B.SPR"), spriteFileBytes({makeSprite(3, 2, 5)}));
    // The width of 12 can be divided by 3 but the height of 8 cannot, and one side is enough for a
    // refusal.
    run = runConvert({"import", "s.gif", "C.SPR", "--scale", "3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "pixmint-convert: s.gif: 12 x 8 pixels is not a whole number of 3 x 3 blocks\n");
    // A wrong use of the options ends with exit code 2, while input that cannot be converted, as
    // just above, ends with 1.
    run = runConvert({"import", "s.gif", "C.SPR", "--cell", "2x2"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "pixmint-convert: --cell is for PNG input; a GIF's frames are its sprites (see "
              "pixmint-convert --help)\n");
    // Covers both refused runs, which were given the same output name.
    EXPECT_FALSE(fileExists("C.SPR"));
}

}  // namespace
