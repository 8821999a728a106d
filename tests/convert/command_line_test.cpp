/*
 * Tests of the converter's command line, at two levels. Most cases pass words to parseCommandLine
 * and look at the options that come back, or at the text of the UsageError thrown. The last two
 * run the built program through runConvert and check its exit code, its output and the files left
 * in the current directory. Messages are compared in full, so a change of wording in the parser
 * needs the same change here.
 */
#include "convert/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion_errors.h"
#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// Command is a variant with one alternative for each command and one for help. std::get in the
// tests throws when the words were parsed as another command, which fails the test.
Command parse(std::vector<std::string> arguments) {
    return parseCommandLine(arguments);
}

// Both "--scale=4" and "--transparent 9" are taken, before, between and after the files. The two
// words that belong to no option are the files, in order: sprite file first, PNG second.
TEST(CommandLine, OptionsStandAnywhereInEitherForm) {
    const auto options =
        std::get<ExportOptions>(parse({"export", "--scale=4", "A.SPR", "--transparent", "9",
                                       "a.png", "--sheet", "3", "--palette", "X.PAL"}));
    EXPECT_EQ(options.spriteFile, "A.SPR");
    EXPECT_EQ(options.pngFile, "a.png");
    EXPECT_EQ(options.scale, 4);
    EXPECT_EQ(options.transparentIndex, std::optional<std::uint8_t>(9));
    EXPECT_EQ(options.sheetColumns, std::optional<int>(3));
    EXPECT_EQ(options.paletteFile, std::optional<std::string>("X.PAL"));
    EXPECT_FALSE(options.each);
}

// Without --name the name comes from the output file, less its directory and extension:
// dir/ships.h gives "ships". A given name wins over it, as "_Hero2" does over the "x" of x.inc.
TEST(CommandLine, SourceCodeFormatsAndTheirNames) {
    const auto png = std::get<ExportOptions>(parse({"export", "A.SPR", "a.png"}));
    EXPECT_EQ(png.format, ExportFormat::png);
    const auto header =
        std::get<ExportOptions>(parse({"export", "A.SPR", "dir/ships.h", "--format", "c"}));
    EXPECT_EQ(header.format, ExportFormat::cHeader);
    EXPECT_EQ(header.name, "ships");
    const auto nasm = std::get<ExportOptions>(
        parse({"export", "--format=asm", "A.SPR", "x.inc", "--name", "_Hero2", "--palette", "P"}));
    EXPECT_EQ(nasm.format, ExportFormat::nasmSource);
    EXPECT_EQ(nasm.name, "_Hero2");
    EXPECT_EQ(nasm.paletteFile, std::optional<std::string>("P"));
}

// Pins the defaults of 8 frames a second and scale 1, and the highest rate, 35. Index 0 is a real
// transparent colour, so export has to tell "--transparent 0" from no option at all, which leaves
// the optional empty.
TEST(CommandLine, GifFormatWithItsRateScaleAndTransparency) {
    const auto plain =
        std::get<ExportOptions>(parse({"export", "A.SPR", "a.gif", "--format", "gif"}));
    EXPECT_EQ(plain.format, ExportFormat::gif);
    EXPECT_EQ(plain.fps, 8);
    EXPECT_EQ(plain.scale, 1);
    EXPECT_FALSE(plain.transparentIndex);
    const auto options =
        std::get<ExportOptions>(parse({"export", "--fps=35", "A.SPR", "--scale", "4", "a.gif",
                                       "--transparent", "0", "--format", "gif"}));
    EXPECT_EQ(options.fps, 35);
    EXPECT_EQ(options.scale, 4);
    EXPECT_EQ(options.transparentIndex, std::optional<std::uint8_t>(0));
    // For import the index is 0 with or without the option, so transparentGiven is what tells the
    // two apart.
    const auto import =
        std::get<ImportOptions>(parse({"import", "a.gif", "A.SPR", "--transparent", "0"}));
    EXPECT_TRUE(import.transparentGiven);
    EXPECT_FALSE(std::get<ImportOptions>(parse({"import", "a.gif", "A.SPR"})).transparentGiven);
}

// Unlike export, whose scale defaults to 1, import leaves scale empty when it is not given. Cell
// size and scale stay unset in the same way, so later code can see that the user chose neither.
TEST(CommandLine, ImportDefaultsAndCellSizes) {
    const auto plain = std::get<ImportOptions>(parse({"import", "a.png", "A.SPR"}));
    EXPECT_FALSE(plain.append);
    EXPECT_FALSE(plain.cell);
    EXPECT_FALSE(plain.scale);
    EXPECT_EQ(plain.transparentIndex, 0);
    EXPECT_FALSE(plain.remap);
    // The x between the sizes may be a capital, and a cell may be one pixel high: 64X1 is 64 wide
    // and 1 high.
    const auto cut = std::get<ImportOptions>(
        parse({"import", "--append", "a.png", "--cell", "64X1", "A.SPR", "--scale", "16"}));
    EXPECT_TRUE(cut.append);
    EXPECT_EQ(cut.cell, (SpriteSize{64, 1}));
    EXPECT_EQ(cut.scale, std::optional<int>(16));
    EXPECT_TRUE(std::get<ImportOptions>(parse({"import", "a.png", "A.SPR", "--remap"})).remap);
}

// After "--" even a word that is an option's name, such as --cell, is a file.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const auto options = std::get<ImportOptions>(parse({"import", "--", "-in.png", "--cell"}));
    EXPECT_EQ(options.pngFile, "-in.png");
    EXPECT_EQ(options.spriteFile, "--cell");
}

// The extension is matched without regard to case. A .pal file means the registers format unless
// --format says otherwise, as jasc does here, and an extension that means nothing is accepted once
// --format is given.
TEST(CommandLine, PaletteOutputFormatFromTheExtensionOrFormat) {
    auto format = [](std::vector<std::string> arguments) {
        return std::get<PaletteOptions>(parse(arguments)).outputFormat;
    };
    EXPECT_EQ(format({"palette", "in", "OUT.PAL"}), PaletteFormat::registers);
    EXPECT_EQ(format({"palette", "in", "out.Gpl"}), PaletteFormat::gimp);
    EXPECT_EQ(format({"palette", "in", "out.png"}), PaletteFormat::png);
    EXPECT_EQ(format({"palette", "in", "out.pal", "--format", "jasc"}), PaletteFormat::jasc);
    EXPECT_EQ(format({"palette", "in", "out.xyz", "--format=gpl"}), PaletteFormat::gimp);
}

// Also after a word that would be an error: an unknown command or option, a bad value.
TEST(CommandLine, HelpAnywhere) {
    // In the last entry --help stands where --palette expects its value and still asks for help,
    // so the search for it cannot wait until options have taken their values.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"-h"},
                                               {"export", "--help"},
                                               {"import", "a", "-h"},
                                               {"palette", "--help"},
                                               {"bogus", "--help"},
                                               {"export", "--bogus", "--help"},
                                               {"import", "a.png", "b.spr", "--scale", "99", "-h"},
                                               {"export", "--palette", "--help", "a", "b"}}) {
        EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse(arguments)));
    }
    // After "--" it is a file name.
    const auto options = std::get<ImportOptions>(parse({"import", "--", "--help", "b.spr"}));
    EXPECT_EQ(options.pngFile, "--help");
}

// Each case has one thing wrong, paired with the whole message expected for it. Numbers are tried
// just outside their range, 0 and 17 for example, so that a shifted limit shows up, and "2x" shows
// that digits followed by other characters are no number.
TEST(CommandLine, BadUsageIsAUsageErrorWithItsReason) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // The limit for cells is on the product of the sides: 91x91 is 8281 pixels, just over 8192,
    // and 0x8 is none. Options that exist but do not suit the chosen format have messages of their
    // own, apart from unknown options.
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"convert"}, "unknown command \"convert\""},
        {{"export", "A.SPR"}, "export needs SPRITES.SPR and OUT.png"},
        {{"import", "a", "b", "c"}, "one file too many: c"},
        {{"export", "A.SPR", "a.png", "--cell", "8x8"}, "unknown option --cell for export"},
        {{"export", "A.SPR", "a.png", "--sheet", "2", "--each"},
         "--sheet and --each cannot be used together"},
        {{"export", "A.SPR", "a.png", "--sheet", "0"},
         "--sheet takes a whole number from 1 to 20, not \"0\""},
        {{"export", "A.SPR", "a.png", "--scale", "17"},
         "--scale takes a whole number from 1 to 16, not \"17\""},
        {{"export", "A.SPR", "a.png", "--scale", "2x"},
         "--scale takes a whole number from 1 to 16, not \"2x\""},
        {{"export", "A.SPR", "a.png", "--transparent", "256"},
         "--transparent takes a whole number from 0 to 255, not \"256\""},
        {{"export", "A.SPR", "a.png", "--scale", "2", "--scale", "3"}, "--scale is given twice"},
        {{"export", "A.SPR", "a.png", "--scale"}, "--scale needs a value"},
        {{"export", "A.SPR", "a.png", "--each=yes"}, "--each takes no value"},
        {{"export", "A.SPR", "a.bmp", "--format", "bmp"},
         "--format takes png, gif, c or asm for export, not \"bmp\""},
        {{"export", "A.SPR", "a.png", "--name", "a"}, "--name is for --format c and asm only"},
        {{"export", "A.SPR", "a.png", "--fps", "8"}, "--fps is for --format gif only"},
        {{"export", "A.SPR", "a.gif", "--format", "gif", "--fps", "0"},
         "--fps takes a whole number from 1 to 35, not \"0\""},
        {{"export", "A.SPR", "a.gif", "--format", "gif", "--fps", "36"},
         "--fps takes a whole number from 1 to 35, not \"36\""},
        {{"export", "A.SPR", "a.gif", "--format", "gif", "--each"},
         "--each is for PNG output only"},
        {{"export", "A.SPR", "a.gif", "--format", "gif", "--sheet", "2"},
         "--sheet is for PNG output only"},
        {{"export", "A.SPR", "a.gif", "--format", "gif", "--name", "a"},
         "--name is for --format c and asm only"},
        {{"export", "A.SPR", "a.h", "--format", "c", "--scale", "2"},
         "--scale is for PNG and GIF output only"},
        {{"export", "A.SPR", "a.asm", "--format", "asm", "--each"},
         "--each is for PNG output only"},
        {{"export", "A.SPR", "a.h", "--format", "c", "--name", "2nd"},
         "--name takes letters, digits and _, not starting with a digit, not \"2nd\""},
        {{"export", "A.SPR", "a.h", "--format", "c", "--name", "a-b"},
         "--name takes letters, digits and _, not starting with a digit, not \"a-b\""},
        {{"export", "A.SPR", "my-ships.h", "--format", "c"},
         "the name \"my-ships\" taken from my-ships.h is not a name C and NASM take; give one "
         "with --name"},
        {{"import", "a.png", "A.SPR", "--cell", "91x91"},
         "--cell 91x91: a sprite has 1 to 8192 pixels in all"},
        {{"import", "a.png", "A.SPR", "--cell", "0x8"},
         "--cell 0x8: a sprite has 1 to 8192 pixels in all"},
        {{"import", "a.png", "A.SPR", "--cell", "8"},
         "--cell takes a size such as 16x16, not \"8\""},
        {{"import", "a.png", "A.SPR", "--cell", "8x"},
         "--cell takes a size such as 16x16, not \"8x\""},
        {{"palette", "in", "out.act"},
         "cannot tell the format of out.act from its extension; use --format pal, gpl, jasc or "
         "png"},
        {{"palette", "in", "out.pal", "--format", "act"},
         "--format takes pal, gpl, jasc or png, not \"act\""},
    };
    for (const Case& c : cases) {
        try {
            parse(c.arguments);
            // Reached only when parse() did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run; an exception of another type would end the
            // test.
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const UsageError& error) {
            // Made a std::string so that the texts are compared and not two pointers.
            EXPECT_EQ(std::string(error.what()), c.reason);
        }
    }
}

// The executable itself: help on standard output with exit code 0, bad usage as one line on
// standard error with exit code 2, before any file is read or written.
TEST(CommandLine, ExitCodesOfTheExecutable) {
    TempDirectory directory;
    const RunResult help = runConvert({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage:\n  pixmint-convert export SPRITES.SPR OUT.png"));
    EXPECT_EQ(help.err, "");

    const RunResult none = runConvert({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "pixmint-convert: no command given (see pixmint-convert --help)\n");

    // The input file does not exist either, yet the complaint is about the cell size, 100 * 100 =
    // 10000 pixels: the words are checked before a file is opened. Exit code 2 stands for usage.
    const RunResult bad = runConvert({"import", "missing.png", "OUT.SPR", "--cell", "100x100"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err,
              "pixmint-convert: --cell 100x100: a sprite has 1 to 8192 pixels in all (see "
              "pixmint-convert --help)\n");

    // The words are fine here and the file is not, so the code is 1 and the message has no hint at
    // --help.
    const RunResult missing = runConvert({"export", "MISSING.SPR", "out.png"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "pixmint-convert: cannot open MISSING.SPR: No such file or directory\n");
    // None of the four runs left a file behind, out.png included. The captured output does not
    // show up because runProgram keeps it in the system's temporary directory.
    EXPECT_TRUE(directoryNames().empty());
}

TEST(CommandLine, AnOutputThatCannotBeWrittenIsBadInputAndLeavesNoTemporary) {
    TempDirectory directory;
    // A valid sprite of one pixel, so that reading succeeds and the failure comes from the output
    // path.
    writeFile("S.SPR", spriteFileBytes({makeSprite(1, 1, 0)}));
    const RunResult result = runConvert({"export", "S.SPR", "no-such-dir/s.png"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "pixmint-convert: cannot write no-such-dir/s.png: No such file or directory\n");
    // Only the input remains, so neither a partial output nor a temporary file was left in the
    // current directory.
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"S.SPR"});
}

}  // namespace
