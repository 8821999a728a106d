// Damaged sprite, palette, options and memory-image files, each a small fixture under
// test-inputs/malformed/ named for its fault, and the result that each one gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "files/dialogues/options.h"
#include "files/dialogues/palette_files.h"
#include "files/formats/memory_image.h"
#include "files/formats/sprite_file_format.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/system/errors.h"
#include "platform/system/file_faults.h"
#include "platform/values/vga_palette.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// Fixtures are found from the source tree, not from the current directory, which a test may
// replace with a temporary one. A missing file is reported with EXPECT, because an ASSERT cannot
// be used in a function that returns a value.
std::vector<std::uint8_t> fixture(const std::string& name) {
    const fs::path path = fs::path(PIXMINT_SOURCE_DIR) / "tests/files/test-inputs/malformed" / name;
    EXPECT_TRUE(fs::exists(path)) << "missing fixture " << path;
    return readFile(path.string());
}

// An expected record. pixels lists the width × height bytes that belong to the sprite, including
// those the parser fills in, and is empty when a side is 0.
struct Record {
    int width, height;
    std::vector<std::uint8_t> pixels;
};

std::vector<Record> oneByOneRecords(int count) {
    std::vector<Record> records;
    // Record n has the pixel value n, so a record lost, doubled or out of place shows up in the
    // comparison.
    for (int n = 1; n <= count; ++n) records.push_back({1, 1, {static_cast<std::uint8_t>(n)}});
    return records;
}

void expectRecords(const SpriteFileContents& contents, const std::vector<Record>& expected) {
    // The sizes must agree before the loop, which uses one index for both lists. A failed ASSERT
    // leaves this helper, not the test that called it.
    ASSERT_EQ(contents.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SpriteImage& record = contents.records[i];
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(record.width, expected[i].width);
        EXPECT_EQ(record.height, expected[i].height);
        EXPECT_TRUE(std::equal(expected[i].pixels.begin(), expected[i].pixels.end(),
                               record.pixels.begin()));
        // The rest of the slot's room must be 0, so bytes of a later record or of a cut one cannot
        // be left behind there.
        EXPECT_TRUE(std::all_of(record.pixels.begin() + expected[i].pixels.size(),
                                record.pixels.end(), [](std::uint8_t p) { return p == 0; }))
            << "nothing past the record's pixels";
    }
}

TEST(DamagedSpriteFiles, EachDamageGivesItsDocumentedRecordsAndReason) {
    const std::vector<std::uint8_t> square = {1, 2, 3, 4};
    const struct {
        const char* file;
        const char* rule;
        std::vector<Record> records;
        // The number, counted from 1, of the record whose size ended the reading; the records
        // before it are kept. It covers negative sizes as well as too many pixels.
        std::optional<int> oversizedRecord;
        // Set when the file ends within a record that had begun and the rest is read as 0. Two
        // trailing bytes are enough to begin one; a single byte is not.
        bool cutShort;
        // Set when records remain after the 20 slots are filled: with 21 in the file, the first 20
        // are still returned.
        bool moreThanSlots;
    } cases[] = {
        {"zero-width.spr",
         "a 0-wide record is its two words alone; the next one follows",
         {{0, 5, {}}, {2, 2, square}},
         {},
         false,
         false},
        {"zero-height.spr",
         "a 0-high record is its two words alone; the next one follows",
         {{3, 0, {}}, {1, 1, {9}}},
         {},
         false,
         false},
        {"65535x65535-in-4-bytes.spr",
         "65535 is -1 as a signed word: a negative size ends the file before record 1",
         {},
         1,
         false,
         false},
        {"negative-width.spr",
         "a negative width ends the file before that record",
         {{1, 1, {7}}},
         2,
         false,
         false},
        {"negative-height.spr",
         "a negative height ends the file before that record",
         {{1, 1, {7}}},
         2,
         false,
         false},
        {"over-8192-pixels.spr",
         "a record of 8,193 pixels ends the file before that record",
         {{1, 1, {7}}},
         2,
         false,
         false},
        {"cut-inside-pixels.spr",
         "a record cut inside its pixels is completed with zeros and is the last one read",
         {{3, 3, {1, 2, 3, 4, 5, 0, 0, 0, 0}}},
         {},
         true,
         false},
        {"trailing-1-byte.spr",
         "a single byte after the last record is ignored",
         {{2, 2, square}},
         {},
         false,
         false},
        {"trailing-2-bytes.spr",
         "two trailing bytes start a record whose height reads as 0",
         {{2, 2, square}, {1, 0, {}}},
         {},
         true,
         false},
        {"trailing-3-bytes.spr",
         "three trailing bytes start a record whose missing bytes read as 0",
         {{2, 2, square}, {1, 2, {0, 0}}},
         {},
         true,
         false},
        {"21-records.spr",
         "records after the 20th slot are left out",
         oneByOneRecords(20),
         {},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
        const SpriteFileContents contents = parseSpriteFile(fixture(c.file));
        expectRecords(contents, c.records);
        EXPECT_EQ(contents.oversizedRecord, c.oversizedRecord);
        EXPECT_EQ(contents.cutShort, c.cutShort);
        EXPECT_EQ(contents.moreThanSlots, c.moreThanSlots);
    }
}

// The slot holds 8,192 pixel bytes: a record of exactly that many loads whole, one more is
// refused, whichever side is the long one.
TEST(DamagedSpriteFiles, ARecordOfExactlyASlotLoadsAndOneMorePixelIsRefused) {
    // The limit is on the product: 128 × 64, 8192 × 1 and 1 × 8192 all give 8,192 and load, while
    // 91 × 91 = 8,281 does not. 32767 × 32767 is the largest size that two signed words can state.
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{128, 64, true},  {8192, 1, true}, {1, 8192, true},
                 {1, 8193, false}, {91, 91, false}, {32767, 32767, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SpriteImage sprite;
        sprite.width = static_cast<std::int16_t>(c.width);
        sprite.height = static_cast<std::int16_t>(c.height);
        std::vector<std::uint8_t> file = {
            static_cast<std::uint8_t>(c.width & 0xFF), static_cast<std::uint8_t>(c.width >> 8),
            static_cast<std::uint8_t>(c.height & 0xFF), static_cast<std::uint8_t>(c.height >> 8)};
        // Pixel bytes stop at the room of a slot, so the 32767 × 32767 case does not build a file
        // of a gigabyte. The refused files are therefore shorter than they claim, yet cutShort has
        // to stay false: the size is judged before a lack of pixels is.
        file.resize(4 + std::min(c.width * c.height, spritePixelRoom), 0x33);
        const SpriteFileContents contents = parseSpriteFile(file);
        EXPECT_EQ(contents.records.size(), c.loads ? 1u : 0u);
        EXPECT_EQ(contents.oversizedRecord.has_value(), !c.loads);
        EXPECT_FALSE(contents.cutShort);
        if (c.loads) {
            EXPECT_EQ(contents.records[0].pixels[spritePixelRoom - 1], 0x33);
        }
    }
}

// A sprite record's width and height as words, low byte first. Masking after the shift lets
// negative sizes through as two's complement: -1 becomes FF FF and -3 becomes FD FF.
std::vector<std::uint8_t> header(int width, int height) {
    return {static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>((width >> 8) & 0xFF),
            static_cast<std::uint8_t>(height & 0xFF),
            static_cast<std::uint8_t>((height >> 8) & 0xFF)};
}

// LOAD refuses a file that gives no record that fits a slot, one that is missing and one that
// cannot be read: every slot (its whole pixel room), the clipboard and the fields that say which
// file the sprites came from stay as they were, and the refusal is said in words.
TEST(DamagedSpriteFilesThroughLoad, ARefusedFileLeavesEverySpriteInMemoryAsItWas) {
    // All 8,193 pixel bytes are present, so the refusal can be due to the size alone and not to a
    // file cut short.
    auto over8192 = header(8193, 1);
    over8192.resize(4 + 8193, 0x11);
    const std::string noSprite = "Sprite 1 has a negative size or more than 8192 pixels.";
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: no file of that name
        std::string report;
        bool failRead = false;
    } cases[] = {
        {"one byte, no whole record", std::vector<std::uint8_t>{0x05},
         "This file holds no sprite."},
        {"65535 x 65535 in 4 bytes", fixture("65535x65535-in-4-bytes.spr"), noSprite},
        {"-1 wide", joined({header(-1, 2), {1, 2}}), noSprite},
        {"-3 high", header(2, -3), noSprite},
        {"91 x 91 in 4 bytes", header(91, 91), noSprite},
        {"8,193 pixels, all there", over8192, noSprite},
        {"100 x 100, all there", spriteRecord(100, 100, 0), noSprite},
        {"empty, so missing", std::vector<std::uint8_t>{}, "This file does not exist."},
        {"missing", std::nullopt, "This file does not exist."},
        {"read fails", spriteRecord(2, 2, 1), "File error: cannot read", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScenario scenario;
        // Three good sprites are loaded first; the full stop then moves on to sprite 2, so a
        // refused load that went back to sprite 1 would be noticed.
        writeFile("GOOD.SPR",
                  joined({spriteRecord(3, 2, 10), spriteRecord(4, 4, 20), spriteRecord(2, 5, 30)}));
        if (c.bytes) writeFile("BAD.SPR", *c.bytes);
        SpriteMemory before;
        std::string screen;
        loadByKey(scenario.host, "good").type(".").then([&] {
            scribbleOverSprites();
            // The snapshot is taken after scribbleOverSprites, so what memory holds at this point
            // is the yardstick, not what GOOD.SPR gave.
            before = spriteMemory();
            // The hook is set after GOOD.SPR was read and makes later read calls fail with EIO;
            // other calls get 0 and go through.
            if (c.failRead)
                SetFileCallHook([](FileCall call) { return call == FileCall::read ? EIO : 0; });
        });
        scenario.host.type("l").type("bad").enter().then([&] {
            // Reads must work again before the editor leaves the text screen, because it then
            // loads the palette. The text is taken here too, while it is still showing.
            SetFileCallHook(nullptr);
            screen = VisibleTextRows();
        });
        scenario.host.type("z").wait(20);
        scenario.run();
        // The hook lies outside the scenario, so it is cleared once more in case the script ended
        // before the step above.
        SetFileCallHook(nullptr);
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        EXPECT_NE(screen.find("Former sprite(s) still in memory restored."), std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("Loading..."), std::string::npos) << screen;
        EXPECT_TRUE(spriteMemory() == before) << "the sprites in memory changed";
        EXPECT_EQ(editor.spriteFileName, "GOOD.SPR");
        EXPECT_EQ(editor.currentSprite, 2);
        EXPECT_EQ(machine.mode, DisplayMode::graphics);
        // An empty file is deleted when it is found, and a missing one is not created by the
        // attempt to load it.
        EXPECT_EQ(fs::exists("BAD.SPR"), c.bytes && !c.bytes->empty()) << "only an empty file goes";
    }
}

std::array<Rgb6, 256> colourRegisters() {
    std::array<Rgb6, 256> registers{};
    for (int i = 0; i < 256; ++i) registers[i] = GetColorRegister(i);
    return registers;
}

// Loaded by name, as the start-up and the return from each text-screen dialogue load it.
TEST(DamagedPaletteFiles, EachDamageGivesItsDocumentedColours) {
    const struct {
        const char* file;
        const char* rule;
        Rgb6 colour;      // of registers 0 to 254
        Rgb6 lastColour;  // of register 255
    } cases[] = {
        {"short-767-bytes.pal",
         "the missing last byte (blue of 255) reads as 0",
         {42, 42, 42},
         {42, 42, 0}},
        {"long-769-bytes.pal", "bytes after the 768th are not read", {21, 21, 21}, {21, 21, 21}},
        {"components-above-63.pal",
         "each component keeps its low 6 bits",
         {63, 63, 63},
         {63, 63, 63}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
        TempDirectory directory;
        writeFile(c.file, fixture(c.file));
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
        ScriptedHost host;
        // Runs under the host because loadPalette can stop to wait for a key, as it does for a
        // missing file.
        host.run([&] { loadPalette(c.file); });
        const auto registers = colourRegisters();
        // Register 255 is left out and checked below, since the 767-byte file gives it another
        // colour: its blue is the 768th byte, 255 × 3 + 3.
        EXPECT_TRUE(std::all_of(registers.begin(), registers.end() - 1,
                                [&](const Rgb6& colour) { return colour == c.colour; }));
        EXPECT_EQ(registers[255], c.lastColour);
        EXPECT_EQ(editor.paletteFileName, c.file);
    }
}

TEST(DamagedPaletteFiles, AnEmptyFileCountsAsMissingChangesNoColourAndIsDeleted) {
    TempDirectory directory;
    writeFile("EMPTY.PAL", fixture("empty-0-bytes.pal"));
    ResetMachine();
    resetEditorMemory();
    SetDisplayMode(DisplayMode::graphics);
    // A name set beforehand shows that the failed load does not put its own in the place of it.
    editor.paletteFileName = "MAIN.PAL";
    ScriptedHost host;
    host.type("x");
    host.run([] { loadPalette("EMPTY.PAL"); });
    EXPECT_EQ(colourRegisters(), DefaultVgaPalette());
    EXPECT_FALSE(fs::exists("EMPTY.PAL"));
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    // Calling front() on an empty queue is undefined, so the test has to stop here if the key was
    // taken.
    ASSERT_FALSE(machine.keys.empty()) << "the message waited for a key";
    EXPECT_EQ(machine.keys.front().character, 'x') << "and left it in the buffer";
}

// A word, or its high byte, that lies beyond the end reads as 0; a word that is not 0 is on;
// bytes after the sixth are not read.
TEST(DamagedOptionsFiles, EachLengthGivesItsDocumentedOptions) {
    const struct {
        const char* file;
        int grid, solids, location;
    } cases[] = {
        {"1-byte.cfg", 1, 0, 0},   // 01: the low byte of showGrid alone
        {"5-bytes.cfg", 1, 0, 1},  // 00 01 | 00 00 | 05: a high byte on, a low byte alone on
        {"7-bytes.cfg", 0, 1, 0},  // 00 00 | 01 00 | 00 00 | FF: the seventh byte not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDirectory directory;
        writeFile("PIXMINT.CFG", fixture(c.file));
        ResetMachine();
        resetEditorMemory();
        readOptions();
        // Options come out as 0 or 1, not as the word itself: 00 01 is 256 and a lone 05 is 5, and
        // both give 1.
        EXPECT_EQ(editor.showGrid, c.grid);
        EXPECT_EQ(editor.showSolids, c.solids);
        EXPECT_EQ(editor.showMouseLocation, c.location);
        EXPECT_EQ(readFile("PIXMINT.CFG"), fixture(c.file)) << "reading leaves the file as it was";
    }
}

// The copy is as long as the length word says, but never longer than the file holds after its
// header nor than the area holds; the rest of the area keeps what it held.
TEST(DamagedMemoryImages, AClaimBeyondTheFileOrTheAreaCopiesOnlyWhatBothHold) {
    const struct {
        const char* file;
        std::size_t copied;
    } cases[] = {
        {"length-beyond-file.bsv", 10},    // claims 1,000 bytes, holds 10
        {"length-beyond-area.bsv", 1716},  // claims and holds 2,000 bytes, the area is 1,716
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> file = fixture(c.file);
        // The area starts as A5 bytes so that the part beyond the copy can be told from copied or
        // zeroed data.
        std::vector<std::uint8_t> area(sizeof iconTable, 0xA5);
        ASSERT_EQ(copyMemoryImage(file, area), c.copied);
        // The data starts after a header of 7 bytes. The number copied is the smallest of claim,
        // data and area: of 1,000, 10 and 1,716 it is 10; of 2,000, 2,000 and 1,716 it is 1,716,
        // which leaves no tail to check.
        EXPECT_TRUE(std::equal(area.begin(), area.begin() + c.copied, file.begin() + 7));
        EXPECT_TRUE(std::all_of(area.begin() + c.copied, area.end(),
                                [](std::uint8_t b) { return b == 0xA5; }));
    }
}

TEST(DamagedMemoryImages, AFileShorterThanItsHeaderIsRefusedAndChangesNothing) {
    std::vector<std::uint8_t> area(16, 0xA5);
    // Five bytes cannot hold the 7-byte header, so the image cannot be used at all; the exception
    // must come before anything is written.
    EXPECT_THROW(copyMemoryImage(fixture("header-cut-5-bytes.bsv"), area), PlatformError);
    EXPECT_EQ(area, std::vector<std::uint8_t>(16, 0xA5));
}

// Icon 13 of the test icons is 13 x 2 pixels of colour 33 drawn at (260, 171) on its button.
constexpr int icon13X = 261, icon13Y = 171;

TEST(DamagedDataFilesAtStartUp, AnIconsFileThatCannotBeDrawnEndsWithTheDataFilesMessage) {
    const struct {
        const char* file;
        const char* rule;
    } cases[] = {
        {"header-cut-5-bytes.bsv", "a file shorter than its header cannot be read"},
        {"icon-over-128-pixels.bsv", "icon 1 of 12 x 11 pixels does not fit its 128-pixel block"},
        {"icon-negative-size.bsv", "icon 2 of -1 x -1 pixels has a negative size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
        EditorScenario scenario;
        writeFile("icons.bsv", fixture(c.file));
        EXPECT_EQ(scenario.run(), 1);
        EXPECT_EQ(machine.mode, DisplayMode::text);
        EXPECT_EQ(VisibleTextRows(), "Error : can't find all data files !\n");
        // The icons have to be checked before drawing starts; a bad icon met while drawing would
        // leave part of a screen.
        EXPECT_TRUE(std::all_of(machine.framebuffer.begin(), machine.framebuffer.end(),
                                [](std::uint8_t p) { return p == 0; }))
            << "no editing screen was drawn";
    }
}

TEST(DamagedDataFilesAtStartUp, FilesThatClaimMoreThanTheyOrTheirAreasHoldStillStart) {
    {
        SCOPED_TRACE("icons.bsv of 2,000 bytes for the 1,716 of the icon table");
        EditorScenario scenario;
        writeFile("icons.bsv", fixture("length-beyond-area.bsv"));
        // No exit code means that the editor was still running when the script ended.
        EXPECT_EQ(scenario.run(), std::nullopt);
        EXPECT_EQ(screenPixel(icon13X, icon13Y), 33) << "icon 13 drawn";
    }
    {
        SCOPED_TRACE("icons.bsv with a header and no data: blank tool buttons");
        EditorScenario scenario;
        writeFile("icons.bsv", fixture("icons-header-only.bsv"));
        EXPECT_EQ(scenario.run(), std::nullopt);
        EXPECT_EQ(screenPixel(icon13X, icon13Y), 7) << "button face without an icon";
        EXPECT_EQ(screenPixel(258, 0), 18) << "PENCIL still drawn pressed";
    }
    {
        SCOPED_TRACE("scr13_3.bsv of 4,000 bytes for the 3,002 of the glyph store");
        EditorScenario scenario;
        std::vector<std::uint8_t> font = {0, 0};
        font.insert(font.end(), testGlyphs().begin(), testGlyphs().end());
        // The glyph store takes the first 3,002 bytes, the two leading zeros included; the other
        // 998 of the 4,000 have no room there and are not copied.
        font.resize(4000, 0xFF);
        writeMemoryImage("scr13_3.bsv", font);
        EXPECT_EQ(scenario.run(), std::nullopt);
        EXPECT_TRUE(std::equal(font.begin(), font.begin() + 3002, glyphStore.begin()));
        EXPECT_TRUE(textDrawnAt("PALET", 283, 158, 0));
    }
}

}  // namespace
