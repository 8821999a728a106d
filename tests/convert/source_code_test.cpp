/*
 * Exports sprites as a C header and as NASM source, then has real tools judge the result: the
 * header is compiled as C89 and as C++11, the assembly is built into a flat binary, and the bytes
 * that come out must equal the sprite file. sourceCases supplies both tests, exportAs writes the
 * inputs and runs the converter, and expectedBytes gives the bytes to compare with. The helpers
 * use the current directory, so a TempDirectory has to exist before they are called. The commands
 * cc, c++ and nasm must be available.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

// Sprites whose pixels run through every index, of the smallest, a wide and the largest sizes a
// slot holds, odd pixel counts among them.
std::vector<SpriteImage> testSprites() {
    // The 3 x 2 sprite from 250 ends exactly at 255. The counts 1 and 85 are odd, so padding
    // between records would shift the bytes that follow.
    return {makeSprite(3, 2, 250), makeSprite(1, 1, 7), makeSprite(64, 64, 0),
            makeSprite(8192, 1, 33), makeSprite(17, 5, 128)};
}

// One export and what is expected of it. The fields must agree with each other: name with what
// output or --name leads to, and palette with whether options asks for one.
struct SourceCase {
    const char* what;
    std::vector<SpriteImage> sprites;
    std::string spriteFile;
    std::string output;
    std::vector<std::string> options;
    std::string name;  // the names the code should define start with this
    // True when options holds --palette; the expected bytes and the generated driver then both
    // include the palette.
    bool palette;
};

// The extension is the only difference between the C and the NASM runs. "2-tiles" could not begin
// an identifier, so that case passes --name. In the last case a line feed copied into the output
// would put #error or %error at the start of a line, and the compiler or the assembler would stop
// there.
std::vector<SourceCase> sourceCases(const std::string& extension) {
    return {
        {"five sprites and the palette, named after the output",
         testSprites(),
         "SHIPS.SPR",
         "ships" + extension,
         {"--palette", "LEVELS.PAL"},
         "ships",
         true},
        {"one sprite, a name of its own, no palette",
         {makeSprite(12, 12, 90)},
         "ONE.SPR",
         "2-tiles" + extension,
         {"--name", "Tile_set2"},
         "Tile_set2",
         false},
        // A line end in the sprite file's name must not end the opening comment.
        {"a sprite file name that would break a comment",
         {makeSprite(2, 2, 1)},
         "x\n#error injected\n%error injected\n.SPR",
         "odd" + extension,
         {},
         "odd",
         false},
    };
}

// LEVELS.PAL is written for every case, also where the options do not name it.
RunResult exportAs(const SourceCase& c, const std::string& format) {
    writeFile(c.spriteFile, spriteFileBytes(c.sprites));
    writeFile("LEVELS.PAL", levelsPalette());
    std::vector<std::string> arguments{"export", c.spriteFile, c.output, "--format", format};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    return runConvert(arguments);
}

// What the compiled or assembled code must give back: the sprite file's bytes, then the
// palette file's.
std::vector<std::uint8_t> expectedBytes(const SourceCase& c) {
    // The order here, sprites and then palette, has to match the order in which the driver writes.
    std::vector<std::uint8_t> bytes = spriteFileBytes(c.sprites);
    if (c.palette) {
        const std::vector<std::uint8_t> palette = levelsPalette();
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
    return bytes;
}

// A program that writes what the header defines in the sprite file's layout: the width and
// height of each sprite as 16-bit little-endian words and its pixels, then the palette; it
// fails when the count is wrong. A second file includes the header and uses none of it.
void writeDriver(const SourceCase& c) {
    const std::string& n = c.name;
    std::string main = "#include <stdio.h>\n#include \"" + c.output +
                       "\"\n"
                       "static void word(FILE* f, unsigned v) { putc((int)(v & 255), f); "
                       "putc((int)(v >> 8), f); }\n"
                       "int main(void) {\n  FILE* f = fopen(\"out.bin\", \"wb\");\n"
                       "  if (" +
                       n + "_count != " + std::to_string(c.sprites.size()) + ") return 1;\n";
    // Names are numbered from 1, as in ships_1_width.
    for (std::size_t i = 1; i <= c.sprites.size(); ++i) {
        const std::string s = n + "_" + std::to_string(i);
        // sizeof gives the pixel count only because the header defines arrays; with pointers it
        // would give the size of an address. The width 8192 is written as the bytes 0 and 32.
        main += "  word(f, " + s + "_width); word(f, " + s + "_height);\n  fwrite(" + s +
                "_pixels, 1, sizeof " + s + "_pixels, f);\n";
    }
    if (c.palette) main += "  fwrite(" + n + "_palette, 1, sizeof " + n + "_palette, f);\n";
    // A failed close makes the exit code 1, so output that could not be flushed is noticed.
    main += "  return fclose(f) != 0;\n}\n";
    writeText("driver.c", main);
    // Both files are linked into one program. A definition with external linkage in the header
    // would clash at the link, and one that draws an unused warning would fail under -Werror.
    writeText("other.c",
              "#include \"" + c.output + "\"\nint other(void);\nint other(void) { return 0; }\n");
}

TEST(SourceCodeExport, TheCHeaderCompiledGivesBackTheSpriteFilesBytes) {
    // -Werror makes any warning a failure, and C89 with -pedantic rejects // comments and later
    // syntax. The option -x c++ has the .c files read as C++.
    const struct {
        const char* language;
        std::vector<std::string> compiler;
    } compilers[] = {
        {"C89", {"cc", "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror"}},
        {"C++", {"c++", "-x", "c++", "-std=c++11", "-pedantic", "-Wall", "-Wextra", "-Werror"}},
    };
    for (const SourceCase& c : sourceCases(".h")) {
        TempDirectory directory;
        const RunResult exported = exportAs(c, "c");
        ASSERT_EQ(exported.exitCode, 0) << c.what << ": " << exported.err;
        writeDriver(c);
        // Both compilers work on the same export; each run replaces driver and out.bin, so the
        // bytes checked are those of the current compiler.
        for (const auto& compiler : compilers) {
            std::vector<std::string> command = compiler.compiler;
            command.insert(command.end(), {"driver.c", "other.c", "-o", "driver"});
            const RunResult compiled = runProgram(command);
            ASSERT_EQ(compiled.exitCode, 0) << c.what << ", " << compiler.language << ":\n"
                                            << compiled.err;
            ASSERT_EQ(runProgram({"./driver"}).exitCode, 0) << c.what << ", " << compiler.language;
            EXPECT_EQ(fileBytes("out.bin"), expectedBytes(c))
                << c.what << ", " << compiler.language;
        }
        // Compares two truth values: the palette name must appear when asked for and must be
        // absent otherwise.
        EXPECT_EQ(fileText(c.output).find(c.name + "_palette") != std::string::npos, c.palette)
            << c.what;
    }
}

TEST(SourceCodeExport, TheIncludeGuardComesFromTheOutputsName) {
    // The directory is dropped, letters become capitals and other signs become underscores. A name
    // that starts with a digit or an underscore gets H_ in front: a macro cannot start with a
    // digit, and an underscore before a capital is reserved in C.
    const struct {
        std::string output;
        std::string guard;
    } cases[] = {{"ships.h", "SHIPS_H"},
                 {"sub/my-ships.hpp", "MY_SHIPS_HPP"},
                 {"2nd.h", "H_2ND_H"},
                 {"_x.h", "H__X_H"}};
    for (const auto& c : cases) {
        TempDirectory directory;
        std::filesystem::create_directory("sub");
        writeFile("S.SPR", spriteFileBytes({makeSprite(2, 2, 0)}));
        // The --name s differs from every output name, so a guard built from it would not match.
        ASSERT_EQ(
            runConvert({"export", "S.SPR", c.output, "--format", "c", "--name", "s"}).exitCode, 0)
            << c.output;
        const std::string text = fileText(c.output);
        EXPECT_NE(text.find("#ifndef " + c.guard + "\n#define " + c.guard + "\n"),
                  std::string::npos)
            << c.output << ":\n"
            << text;
        EXPECT_TRUE(text.ends_with("#endif\n")) << c.output;
    }
}

TEST(SourceCodeExport, TheNasmSourceAssembledGivesBackTheSpriteFilesBytes) {
    for (const SourceCase& c : sourceCases(".asm")) {
        TempDirectory directory;
        const RunResult exported = exportAs(c, "asm");
        ASSERT_EQ(exported.exitCode, 0) << c.what << ": " << exported.err;
        // After the included code, the values of its names, as 32-bit words: the count, and for
        // each sprite the places of its record, its width, its height and its pixels.
        std::string probe = "%include \"" + c.output + "\"\ndd " + c.name + "_count\n";
        std::vector<std::uint8_t> expected = expectedBytes(c);
        // Appends the value low byte first, as dd stores it: 12311 is 0x3017 and gives 17 30 00 00
        // in hexadecimal.
        auto word32 = [&](std::size_t v) {
            for (int k = 0; k < 4; ++k) expected.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        };
        word32(c.sprites.size());
        // In a flat binary that starts at address 0, a label's value is its offset in the file, so
        // the places can be worked out from the record sizes.
        std::size_t offset = 0;
        for (std::size_t i = 1; i <= c.sprites.size(); ++i) {
            const std::string s = c.name + "_" + std::to_string(i);
            probe += "dd " + s + ", " + s + "_width, " + s + "_height, " + s + "_pixels\n";
            // A record is a width word, a height word and the pixels, so the width label equals
            // the record's own. The second test sprite follows a record of 4 + 6 bytes: its values
            // are 10, 10, 12 and 14.
            for (std::size_t at : {offset, offset, offset + 2, offset + 4}) word32(at);
            const SpriteImage& sprite = c.sprites[i - 1];
            offset += 4 + static_cast<std::size_t>(sprite.width * sprite.height);
        }
        if (c.palette) {
            probe += "dd " + c.name + "_palette\n";
            // After the last record the offset is where the palette starts, 12400 for the five
            // test sprites.
            word32(offset);
        }
        writeText("probe.asm", probe);
        // The bin format adds no headers, so the file is just the included data followed by the
        // probe's words.
        const RunResult assembled = runProgram({"nasm", "-f", "bin", "-o", "out.bin", "probe.asm"});
        ASSERT_EQ(assembled.exitCode, 0) << c.what << ":\n" << assembled.err;
        EXPECT_EQ(fileBytes("out.bin"), expected) << c.what;
    }
}

TEST(SourceCodeExport, RefusedInputsWriteNothing) {
    const struct {
        const char* what;
        // Sizes are little-endian words: {2, 0, 0, 0} is 2 x 0. The second file promises 2 x 2
        // pixels and holds only two.
        std::vector<std::uint8_t> file;
        // Compared as the start of the message, so the entry that is just "S.SPR" fixes the file
        // named and leaves the wording open.
        const char* message;
    } cases[] = {
        {"a sprite without pixels", {2, 0, 0, 0}, "S.SPR: sprite 1 is 2 x 0 and has no pixels"},
        {"a file that ends inside a record", {2, 0, 2, 0, 1, 1}, "S.SPR"},
        {"no sprites", {}, "S.SPR: the file holds no sprites"},
    };
    for (const auto& c : cases) {
        for (const char* format : {"c", "asm"}) {
            TempDirectory directory;
            writeFile("S.SPR", c.file);
            const RunResult result = runConvert({"export", "S.SPR", "s.h", "--format", format});
            EXPECT_EQ(result.exitCode, 1) << c.what << ", " << format;
            EXPECT_TRUE(result.err.starts_with(std::string("pixmint-convert: ") + c.message))
                << c.what << ", " << format << ": " << result.err;
            // Only the input may remain, which rules out both a partial s.h and a leftover
            // temporary file.
            EXPECT_EQ(directoryNames(), std::vector<std::string>{"S.SPR"})
                << c.what << ", " << format;
        }
    }
}

}  // namespace
