// Every message of pixmint-convert that counts something says it in words that agree with the
// number: "1 pixel has", "2 pixels have". Each row makes the inputs for a count of 1 and of 2 and
// gives what the command said (its standard error, or the file it wrote).

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// An indexed PNG, one pixel for each colour of its palette.
void writeIndexedPng(const std::string& name, const std::vector<std::uint8_t>& palette) {
    // The palette is taken as three bytes a colour, so the width is its length divided by 3. The
    // palette may hold 256 colours at most, because each index below is cut to one byte.
    TestPng png;
    png.width = static_cast<int>(palette.size() / 3);
    png.height = 1;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.palette = palette;
    // Pixel i has index i, so each palette entry is in use exactly once and the counts in the
    // messages follow directly from the palette's length.
    for (int i = 0; i < png.width; ++i) png.rows.push_back(static_cast<std::uint8_t>(i));
    writeTestPng(name, png);
}

// No register of the default palette has this colour, not even after rounding to 6 bits.
const std::vector<std::uint8_t> oddColour = {200, 10, 100};
const std::vector<std::uint8_t> black = {0, 0, 0};

// The colour may have any number of bytes: the rows below pass three for a palette entry and four
// for an RGBA pixel.
std::vector<std::uint8_t> repeated(const std::vector<std::uint8_t>& colour, int times) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), colour.begin(), colour.end());
    return bytes;
}

// The exit code is dropped, because some rows expect a note from a run that goes on and others a
// refusal. A row that must know whether the run worked calls runConvert itself.
std::string errorsOf(const std::vector<std::string>& arguments) {
    return runConvert(arguments).err;
}

// The expected texts are looked for inside what was said, so a row can leave out the program's
// prefix and any ending that does not depend on the count.
TEST(CountWords, AgreeWithTheNumberInEveryMessage) {
    const struct {
        const char* what;
        std::function<std::string(int count)> said;
        const char* forOne;
        const char* forTwo;
    } cases[] = {
        {"pixels without an exact colour",
         [](int count) {
             // The leading black pixel has an exact colour and must not be counted: for a count of
             // 2 the picture is 3 pixels wide and the message still says 2.
             std::vector<std::uint8_t> rgba = {0, 0, 0, 255};
             for (int i = 0; i < count; ++i) rgba.insert(rgba.end(), {200, 10, 100, 255});
             writeTestPng("in.png", rgbaPng(count + 1, 1, rgba));
             return errorsOf({"import", "in.png", "OUT.SPR"});
         },
         "in.png: 1 pixel has no exact colour in the palette and took the nearest\n",
         "in.png: 2 pixels have no exact colour in the palette and took the nearest\n"},
        {"colours remapped, all in the palette",
         [](int count) {
             // Black and white are both in the default palette, so the error stays 0 for either
             // count and just the wording changes.
             std::vector<std::uint8_t> palette = black;
             if (count == 2) palette.insert(palette.end(), {255, 255, 255});
             writeIndexedPng("in.png", palette);
             return errorsOf({"import", "in.png", "OUT.SPR", "--remap"});
         },
         "in.png: 1 colour in use, in the palette; the largest colour error is 0\n",
         "in.png: 2 colours in use, all of them in the palette; the largest colour error is 0\n"},
        {"colours remapped, one not in the palette",
         [](int count) {
             // The odd colour is there for both counts and black joins it for 2. So the colours in
             // use go from 1 to 2 while those not in the palette stay at 1, which needs a sentence
             // of another shape.
             std::vector<std::uint8_t> palette = count == 2 ? black : std::vector<std::uint8_t>{};
             palette.insert(palette.end(), oddColour.begin(), oddColour.end());
             writeIndexedPng("in.png", palette);
             return errorsOf({"import", "in.png", "OUT.SPR", "--remap"});
         },
         "in.png: 1 colour in use, not in the palette, took the nearest; the largest colour",
         "in.png: 2 colours in use, 1 of them not in the palette took the nearest; the largest"},
        {"indices kept whose colours differ",
         [](int count) {
             // The message counts indices, not different colours: for 2, indices 0 and 1 carry the
             // same odd colour and both are counted.
             writeIndexedPng("in.png", repeated(oddColour, count));
             return errorsOf({"import", "in.png", "OUT.SPR"});
         },
         "in.png: its own colours differ from the palette at 1 of the indices it uses; the "
         "indices are kept (use --remap to bring in its colours instead)\n",
         "in.png: its own colours differ from the palette at 2 of the indices it uses; the "
         "indices are kept (use --remap to bring in its colours instead)\n"},
        {"an append past 20 sprites",
         [](int count) {
             // The file already holds 1 or 2 sprites and the import brings 20, which makes 21 or
             // 22. The 20 new ones stay plural, so just the number held changes its noun.
             std::vector<SpriteImage> sprites(static_cast<std::size_t>(count), makeSprite(1, 1, 0));
             writeFile("OUT.SPR", spriteFileBytes(sprites));
             // With cells of 1 x 1 the picture of 20 x 1 pixels gives 20 sprites.
             writeTestPng("in.png", rgbaPng(20, 1, repeated({0, 0, 0, 255}, 20)));
             return errorsOf({"import", "in.png", "OUT.SPR", "--append", "--cell", "1x1"});
         },
         "OUT.SPR holds 1 sprite; 20 more would pass the 20 a sprite file holds",
         "OUT.SPR holds 2 sprites; 20 more would pass the 20 a sprite file holds"},
        {"components above 63",
         [](int count) {
             // 64 is the smallest value above 63. For 2, both components lie in register 0, so a
             // count of registers instead of components would wrongly say 1.
             std::vector<std::uint8_t> registers(768, 0);
             for (int i = 0; i < count; ++i) registers[static_cast<std::size_t>(i)] = 64;
             writeFile("IN.PAL", registers);
             return errorsOf({"palette", "IN.PAL", "out.gpl"});
         },
         "IN.PAL: 1 component above 63 keeps only its low 6 bits\n",
         "IN.PAL: 2 components above 63 keep only their low 6 bits\n"},
        {"a short palette made a .PAL",
         [](int count) {
             // The colours fill the registers from 0 on, so the first black one has the number of
             // the count: 1 colour leaves 1 to 255, 2 colours leave 2 to 255.
             std::string gimp = "GIMP Palette\n";
             for (int i = 0; i < count; ++i) gimp += "0 0 0\n";
             writeText("odd.gpl", gimp);
             return errorsOf({"palette", "odd.gpl", "OUT.PAL"});
         },
         "odd.gpl has 1 colour; registers 1 to 255 are black\n",
         "odd.gpl has 2 colours; registers 2 to 255 are black\n"},
        {"a JASC-PAL that ends early",
         [](int count) {
             // The header promises `count` colours but the loop starts at 1 and writes one fewer.
             // The noun must agree with the number promised, not the number read: "0 of 1 colour",
             // "1 of 2 colours".
             std::string jasc = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
             for (int i = 1; i < count; ++i) jasc += "0 0 0\r\n";
             writeText("in.pal", jasc);
             return errorsOf({"palette", "in.pal", "out.gpl"});
         },
         "the file ends after 0 of 1 colour\n", "the file ends after 1 of 2 colours\n"},
        {"the sprites of source code",
         [](int count) {
             // Here the counted words are in the exported source file, not on standard error. If
             // the export fails, its error text is returned instead, so that the failed
             // expectation prints the reason.
             std::vector<SpriteImage> sprites(static_cast<std::size_t>(count), makeSprite(1, 1, 0));
             writeFile("IN.SPR", spriteFileBytes(sprites));
             const RunResult made = runConvert({"export", "IN.SPR", "out.h", "--format", "c"});
             return made.exitCode == 0 ? fileText("out.h") : made.err;
         },
         "out.h: 1 sprite of IN.SPR", "out.h: 2 sprites of IN.SPR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each count gets a directory of its own, so the rows can reuse names such as in.png and
        // OUT.SPR without meeting an earlier run's files.
        for (const int count : {1, 2}) {
            TempDirectory directory;
            const std::string said = c.said(count);
            EXPECT_NE(said.find(count == 1 ? c.forOne : c.forTwo), std::string::npos) << said;
        }
    }
}

}  // namespace
