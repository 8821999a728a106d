/*
 * Runs the palette command between its four formats, the 768-byte register file, GIMP, JASC-PAL
 * and PNG, and checks the written files together with the exact notes and errors. Register files
 * hold 6-bit components and the others 8-bit ones, so much here turns on scaling between the two:
 * widening loses nothing, while narrowing may round and then has to be reported. Tests work in a
 * TempDirectory with relative names, mostly through the convert helper. The last one passes a
 * palette to export instead, to show that the other formats are accepted there too.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// Every 6-bit level in every component, in a different order in each.
std::vector<std::uint8_t> allLevels() {
    // Each component repeats after 64 registers, so each level occurs four times in it. The middle
    // one steps by 5, which shares no factor with 64 and therefore reaches all the levels.
    // Register 0 is (0, 21, 63) and register 1 is (1, 26, 62), so swapped components or shifted
    // registers do not go unnoticed.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(i % 64),
                                   static_cast<std::uint8_t>((i * 5 + 21) % 64),
                                   static_cast<std::uint8_t>(63 - i % 64)});
    }
    return bytes;
}

// Runs the palette command with the options placed after the two file names, and returns its exit
// code and output without checking them.
RunResult convert(const std::string& from, const std::string& to,
                  std::vector<std::string> options = {}) {
    std::vector<std::string> arguments = {"palette", from, to};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runConvert(arguments);
}

// From the 768-byte file through each of the other formats and back, and round the whole ring,
// nothing is lost and nothing is said.
TEST(PaletteCommand, RoundTripsBetweenTheFourFormatsKeepEveryByte) {
    TempDirectory directory;
    writeFile("START.PAL", allLevels());
    // Each step is input, output and then options. The order matters, since the first four form a
    // chain in which each reads the file written before it; the rest go out to one format and
    // straight back. The JASC outputs ask for their format with --format.
    const std::vector<std::vector<std::string>> steps = {
        {"START.PAL", "a.gpl"},
        {"a.gpl", "b.txt", "--format", "jasc"},
        {"b.txt", "c.png"},
        {"c.png", "RING.PAL"},
        {"START.PAL", "d.png"},
        {"d.png", "FROMPNG.PAL"},
        {"START.PAL", "e.jasc", "--format", "jasc"},
        {"e.jasc", "FROMJASC.PAL"},
        {"START.PAL", "f.gpl"},
        {"f.gpl", "FROMGPL.PAL"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step[0] + " to " + step[1]);
        const RunResult result =
            convert(step[0], step[1], std::vector<std::string>(step.begin() + 2, step.end()));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Silence is part of the check: a 6-bit level widened to 8 bits comes back as the same
        // level, so a rounding note here would mean that the two scalings do not agree.
        EXPECT_EQ(result.err, "");
    }
    for (const char* name : {"RING.PAL", "FROMPNG.PAL", "FROMJASC.PAL", "FROMGPL.PAL"}) {
        EXPECT_EQ(fileBytes(name), allLevels()) << name;
    }
}

TEST(PaletteCommand, WritesEachFormatAsItsToolsReadIt) {
    TempDirectory directory;
    // Register 1 starts at byte 3. Its levels 1, 32 and 63 become 4, 130 and 255, the full range,
    // where a plain shift by two bits would give 128 and 252 for the last two.
    std::vector<std::uint8_t> registers(768, 0);
    registers[3] = 1, registers[4] = 32, registers[5] = 63;  // register 1
    writeFile("P.PAL", registers);

    ASSERT_EQ(convert("P.PAL", "p.gpl").exitCode, 0);
    const std::string gimp = fileText("p.gpl");
    EXPECT_TRUE(
        gimp.starts_with("GIMP Palette\nName: p\nColumns: 16\n#\n"
                         "  0   0   0\tIndex 0\n"
                         "  4 130 255\tIndex 1\n"))
        << gimp;
    // Four header lines and one line for each register, black ones included.
    EXPECT_EQ(std::count(gimp.begin(), gimp.end(), '\n'), 4 + 256);

    // The name ends in .pal, yet --format decides and a JASC text file is written, with DOS line
    // ends.
    ASSERT_EQ(convert("P.PAL", "jasc.pal", {"--format", "jasc"}).exitCode, 0);
    const std::string jasc = fileText("jasc.pal");
    EXPECT_TRUE(jasc.starts_with("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n4 130 255\r\n")) << jasc;
    EXPECT_TRUE(jasc.ends_with("0 0 0\r\n"));

    ASSERT_EQ(convert("P.PAL", "p.png").exitCode, 0);
    const TestPng png = readTestPng("p.png");
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.width, 16);
    EXPECT_EQ(png.height, 16);
    // Fatal, because the next check reads six bytes into the palette.
    ASSERT_EQ(png.palette.size(), 768u);
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 3, png.palette.begin() + 6)),
              (std::vector<std::uint8_t>{4, 130, 255}));
    // Stops at the first wrong pixel instead of reporting up to 256 of them.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(png.rows[i], i);  // one pixel of each colour
}

// The input format comes from the content, whatever the name says.
TEST(PaletteCommand, TellsTheInputFormatByItsContent) {
    TempDirectory directory;
    // Both names are deliberately misleading: GIMP text under .pal and JASC text under .gpl. Red
    // and green then show that each was parsed as what it is.
    writeText("gimp.pal", "GIMP Palette\nName: x\n#\n255 0 0 red\n");
    writeText("jasc.gpl", "JASC-PAL\n0100\n1\n0 255 0\n");
    ASSERT_EQ(convert("gimp.pal", "A.PAL").exitCode, 0);
    ASSERT_EQ(convert("jasc.gpl", "B.PAL").exitCode, 0);
    const std::vector<std::uint8_t> a = fileBytes("A.PAL"), b = fileBytes("B.PAL");
    EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.begin() + 3),
              (std::vector<std::uint8_t>{63, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 3),
              (std::vector<std::uint8_t>{0, 63, 0}));
}

TEST(PaletteCommand, RoundingToSixBitsIsSaid) {
    TempDirectory directory;
    // 255 is 63, 128 is 32 (31.6), 127 is 31 (31.4), 2 is 0 (0.49), 3 is 1 (0.74), 253 is 63
    // (62.5); only 255 comes back as it was.
    std::string text = "GIMP Palette\n255 128 127\n2 3 253\n";
    // Brings the palette to 256 colours, so that no note about missing registers joins the
    // expected one. Zeros survive the rounding, so the five changed components all come from the
    // first two lines.
    for (int i = 2; i < 256; ++i) text += "0 0 0\n";
    writeText("in.gpl", text);
    const RunResult result = convert("in.gpl", "OUT.PAL");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err,
              "pixmint-convert: note: in.gpl: rounding its 8-bit colours to the 6 bits of the "
              "colour registers changed 5 of 768 components\n");
    const std::vector<std::uint8_t> bytes = fileBytes("OUT.PAL");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<std::uint8_t>{63, 32, 31, 0, 1, 63}));
}

TEST(PaletteCommand, MissingAndSurplusColoursAreSaid) {
    TempDirectory directory;
    writeText("short.gpl", "GIMP Palette\n0 0 255\n255 255 255\n");
    const RunResult few = convert("short.gpl", "FEW.PAL");
    ASSERT_EQ(few.exitCode, 0);
    EXPECT_EQ(few.err,
              "pixmint-convert: note: short.gpl has 2 colours; registers 2 to 255 are black\n");
    std::vector<std::uint8_t> expected(768, 0);
    // Register 0 is blue, so just its third byte is set, and register 1 is white; the rest stay
    // black as the note says.
    expected[2] = 63, expected[3] = 63, expected[4] = 63, expected[5] = 63;
    EXPECT_EQ(fileBytes("FEW.PAL"), expected);

    // Between formats that carry a count, a short palette stays short.
    ASSERT_EQ(convert("short.gpl", "few.txt", {"--format", "jasc"}).err, "");
    EXPECT_EQ(fileText("few.txt"), "JASC-PAL\r\n0100\r\n2\r\n0 0 255\r\n255 255 255\r\n");

    std::string many = "JASC-PAL\n0100\n300\n";
    // The remainder keeps the red values within 0 to 255 while the file still has 300 colours.
    // Many of them, such as 1, are no 6-bit level, but the note below speaks of the surplus alone:
    // nothing is rounded between two 8-bit formats.
    for (int i = 0; i < 300; ++i) many += std::to_string(i % 256) + " 0 0\n";
    writeText("many.txt", many);
    const RunResult surplus = convert("many.txt", "many.gpl");
    ASSERT_EQ(surplus.exitCode, 0);
    EXPECT_EQ(surplus.err,
              "pixmint-convert: note: many.txt has 300 colours; only the first 256 are kept\n");
    const std::string gimp = fileText("many.gpl");
    EXPECT_EQ(std::count(gimp.begin(), gimp.end(), '\n'), 4 + 256);
}

TEST(PaletteCommand, HighBitsOfAPalFileAreDroppedAsTheRegistersDoAndSaid) {
    TempDirectory directory;
    std::vector<std::uint8_t> registers(768, 0);
    // 74 has bit 6 set and keeps 10, which widens to 40; 255 keeps 63 and widens to 255. Masking,
    // not clamping, is what is tested: clamping would turn 74 into 63.
    registers[0] = 64 + 10;  // low 6 bits 10
    registers[1] = 255;      // low 6 bits 63
    writeFile("HIGH.PAL", registers);
    const RunResult result = convert("HIGH.PAL", "high.gpl");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(
        result.err,
        "pixmint-convert: note: HIGH.PAL: 2 components above 63 keep only their low 6 bits\n");
    // The leading line end ties the match to the start of a line, so the padding of the first
    // number is checked as well.
    EXPECT_TRUE(fileText("high.gpl").find("\n 40 255   0\tIndex 0\n") != std::string::npos);
}

TEST(PaletteCommand, ThePngsTransparencyIsSaidToBeLost) {
    TempDirectory directory;
    writeFile("S.SPR", spriteFileBytes({makeSprite(1, 1, 0)}));
    // Export is used to get a PNG whose palette carries transparency. The colours themselves
    // convert exactly, so the lost transparency is the one thing to report.
    ASSERT_EQ(runConvert({"export", "S.SPR", "s.png", "--transparent", "3"}).exitCode, 0);
    const RunResult result = convert("s.png", "OUT.PAL");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err,
              "pixmint-convert: note: s.png: the transparency of the PNG's palette is not kept\n");
}

TEST(PaletteCommand, RefusesInputsThatAreNoPalette) {
    struct Case {
        const char* name;
        std::string content;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"PAL of the wrong length", std::string(767, '\0'),
         "in: not a palette file (a .PAL file is 768 bytes, this one 767; GIMP, JASC-PAL and PNG "
         "palettes are known by their first bytes)"},
        {"GIMP value out of range", "GIMP Palette\n#\n1 2 3\n1 256 3\n",
         "in: line 4: expected red, green and blue, each 0 to 255"},
        {"GIMP line with two numbers", "GIMP Palette\n1 2\n",
         "in: line 2: expected red, green and blue, each 0 to 255"},
        {"GIMP without colours", "GIMP Palette\nName: empty\n", "in: the palette has no colours"},
        {"JASC without version", "JASC-PAL\n0200\n1\n0 0 0\n",
         "in: line 2: expected the version \"0100\""},
        {"JASC with a bad count", "JASC-PAL\n0100\nmany\n",
         "in: line 3: expected the number of colours"},
        {"JASC shorter than its count", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n",
         "in: the file ends after 2 of 3 colours"},
        {"JASC with four numbers", "JASC-PAL\n0100\n1\n1 2 3 4\n",
         "in: line 4: expected only red, green and blue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory directory;
        // The input has no extension, so nothing but its content can decide the format.
        writeText("in", c.content);
        const RunResult result = convert("in", "OUT.PAL");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "pixmint-convert: " + c.message + "\n");
        // A refused input must leave neither OUT.PAL nor a temporary file.
        EXPECT_EQ(directoryNames(), std::vector<std::string>{"in"});
    }
}

TEST(PaletteCommand, APngWithoutAPaletteIsRefused) {
    TempDirectory directory;
    writeTestPng("rgb.png", rgbaPng(1, 1, {1, 2, 3, 255}));
    const RunResult result = convert("rgb.png", "OUT.PAL");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pixmint-convert: rgb.png: the PNG has no palette (PLTE chunk)\n");
}

TEST(PaletteCommand, ReadsGimpFilesWithCommentsNamesTabsAndDosLineEnds) {
    TempDirectory directory;
    // Starts with a UTF-8 byte order mark; the last hex escape ends properly because G is not a
    // hex digit. The colour lines cover leading blanks, a tab between numbers, a name after a tab
    // and no name at all, and the blank line must not count as a colour.
    writeText("in.gpl",
              "\xEF\xBB\xBFGIMP Palette\r\nName: Test\r\nColumns: 4\r\n# a comment\r\n\r\n"
              "  255\t 0  0\tRed one\r\n0 0 255\r\n");
    const RunResult result = convert("in.gpl", "out.txt", {"--format", "jasc"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fileText("out.txt"), "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255\r\n");
}

TEST(PaletteCommand, PalettesInOtherFormatsServeExportAndImport) {
    TempDirectory directory;
    // 252 scales to 62.3, so level 62, which widens to 251: the one changed component of the six
    // the file holds. The registers filled in with black are not counted among them.
    writeText("pal.gpl", "GIMP Palette\n0 0 0\n252 0 0\n");
    writeFile("S.SPR", spriteFileBytes({makeSprite(2, 1, 0)}));
    const RunResult exported = runConvert({"export", "S.SPR", "s.png", "--palette", "pal.gpl"});
    ASSERT_EQ(exported.exitCode, 0);
    EXPECT_EQ(exported.err,
              "pixmint-convert: note: pal.gpl: rounding its 8-bit colours to the 6 bits of the "
              "colour registers changed 1 of 6 components\n"
              "pixmint-convert: note: pal.gpl has 2 colours; registers 2 to 255 are black\n");
    const TestPng png = readTestPng("s.png");
    EXPECT_EQ((std::vector<std::uint8_t>(png.palette.begin() + 3, png.palette.begin() + 6)),
              (std::vector<std::uint8_t>{251, 0, 0}));  // 252 is 62 in 6 bits, which is 251
}

}  // namespace
