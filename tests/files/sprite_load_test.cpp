/*
 * Plays LOAD with scripted keys on files written just before, then compares the slots of
 * spriteTable, the editor's file state and the text rows with what the bytes call for. A test
 * queues keys and callbacks on the scenario's host, and scenario.run() plays them in order. A
 * callback that catches the text screen therefore stands between the Enter that ends the name and
 * the "z" that leaves the dialogue. Checks on the final state come after run(), and loops build a
 * fresh scenario for each case. Slots are numbered from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/core/editor.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// A record is four header bytes, width then height with the low byte first, followed by one byte
// per pixel: {3, 0, 2, 0, ...} is 3 across and 2 down. Pixels are compared over the record's
// length only, so what the slot holds behind them is not looked at. The record must have at least
// its four header bytes.
bool slotHolds(int n, const std::vector<std::uint8_t>& record) {
    const SpriteImage& slot = spriteTable[n];
    const int width = record[0] | (record[1] << 8), height = record[2] | (record[3] << 8);
    return slot.width == width && slot.height == height &&
           std::equal(record.begin() + 4, record.end(), slot.pixels.begin());
}

// 4 header bytes + 12 * 12 pixels = 148. The second file is there for the listing, which has to
// take .spr as well as .SPR. The blanks typed around the name stay visible on the prompt row but
// must not reach the file name.
TEST(LoadSprites, OneTwelveByTwelveSpriteOf148BytesWithTheDialogueAsShown) {
    EditorScenario scenario;
    const auto record = spriteRecord(12, 12, 40);
    ASSERT_EQ(record.size(), 148u);
    writeFile("ship.SPR", record);
    writeFile("other.spr", spriteRecord(1, 1, 0));
    std::vector<std::string> rows;
    // The rows have to be copied before "z" is played, since that key ends the dialogue and the
    // display goes back to graphics.
    scenario.host.type("l").type("  ship ").enter().then([&] {
        for (int r = 1; r <= 8; ++r) rows.push_back(textRow(r));
    });
    scenario.host.type("z");
    scenario.run();
    const std::vector<std::string> expected = {"other.spr",
                                               "ship.SPR",
                                               "Which sprite-file do you wish to load [.SPR] ?",
                                               "",
                                               "\x10   ship",
                                               "",
                                               "Loading... sprite number : 1",
                                               "Press any key to continue.."};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(editor.spriteCount, 1);
    EXPECT_EQ(editor.currentSprite, 1);
    EXPECT_TRUE(editor.fileLoaded);
    EXPECT_EQ(editor.spriteFileName, "SHIP.SPR");
    EXPECT_TRUE(slotHolds(1, record));
    EXPECT_EQ(machine.mode, DisplayMode::graphics);
    EXPECT_EQ(screenPixel(2, 2), 40) << "the loaded sprite on the grid";
    // Any other value would mean that the dialogue's hiding and showing of the mouse pointer did
    // not balance.
    EXPECT_EQ(machine.mouse.hideCounter, 0);
    EXPECT_EQ(machine.mouse.x, 160) << "mouse reset";
    EXPECT_TRUE(machine.keys.empty()) << "the key was left for the event loop, which took it";
}

// The 0-wide record still takes a slot of its own: it is four bytes long, so the next record
// starts at offset 4 and goes into slot 2.
TEST(LoadSprites, RecordsGoIntoSlotsInFileOrder) {
    const auto three = spriteRecord(3, 3, 11), two = spriteRecord(2, 2, 91);
    const struct {
        std::vector<std::uint8_t> bytes;
        int count;
    } cases[] = {
        {joined({three, two}), 2},          // 13 + 8 = 21 bytes, the second from offset 13
        {joined({three, two, {0x07}}), 2},  // a trailing single byte is ignored
        {joined({two, three, two, {}}), 3},
        {joined({{0, 0, 3, 0}, two}), 2},  // a 0-wide sprite has no pixels
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("PAIR.SPR", c.bytes);
        loadByKey(scenario.host, "pair");
        scenario.run();
        EXPECT_EQ(editor.spriteCount, c.count);
        // Walks the file's bytes the way LOAD has to, with "at" on the start of record n. For
        // {three, two} it is 0, then 13, and ends at 21.
        std::size_t at = 0;
        for (int n = 1; n <= c.count; ++n) {
            // Only the low bytes of width and height are used, which is enough while the sides in
            // the cases stay below 256.
            const std::size_t size = 4 + c.bytes[at] * c.bytes[at + 2];
            EXPECT_TRUE(slotHolds(n, {c.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      c.bytes.begin() + static_cast<std::ptrdiff_t>(at + size)}))
                << "sprite " << n;
            at += size;
        }
    }
    EXPECT_EQ(joined({three, two}).size(), 21u);
}

// Both loads run in one scenario, so the second meets the memory the first left. It may write
// slots 1 to 3 only, and spriteCount alone puts 4 and 5 out of reach. Those two have widths of
// their own, 4 and 5, so they cannot be mistaken for a 3-wide record of the second file.
TEST(LoadSprites, ThreeRecordsOverFiveInMemoryLeaveTheOtherSlotsUnreachable) {
    EditorScenario scenario;
    writeFile("FIVE.SPR",
              joined({spriteRecord(2, 2, 1), spriteRecord(2, 2, 2), spriteRecord(2, 2, 3),
                      spriteRecord(4, 1, 4), spriteRecord(5, 1, 5)}));
    writeFile("THREE.SPR",
              joined({spriteRecord(3, 1, 7), spriteRecord(3, 1, 8), spriteRecord(3, 1, 9)}));
    loadByKey(scenario.host, "five");
    loadByKey(scenario.host, "three");
    scenario.run();
    EXPECT_EQ(editor.spriteCount, 3);
    EXPECT_EQ(editor.spriteFileName, "THREE.SPR");
    EXPECT_TRUE(slotHolds(3, spriteRecord(3, 1, 9)));
    EXPECT_TRUE(slotHolds(4, spriteRecord(4, 1, 4))) << "kept, only no longer reachable";
    EXPECT_TRUE(slotHolds(5, spriteRecord(5, 1, 5)));
}

// Damaged and oversized files: what fits is loaded, the cut is reported on the text screen, and
// nothing past a slot or past slot 20 is written.
TEST(LoadSprites, DamagedFilesLoadWhatFitsAndSayWhatWasCut) {
    std::vector<std::vector<std::uint8_t>> twentyFive;
    for (int k = 0; k < 25; ++k) twentyFive.push_back(spriteRecord(2, 3, k));
    // A 3 x 3 header calls for nine pixels and four follow, so five are missing.
    const auto cutRecord = std::vector<std::uint8_t>{3, 0, 3, 0, 1, 2, 3, 4};
    // The count tells where loading stops. A record with a bad size ends it before its slot is
    // filled, which leaves 1, while a record cut short is still kept and gives 2. 100 * 100 is
    // 10,000 pixels, over the limit of 8,192, and the height bytes FF FF are -1 as a signed 16-bit
    // number.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int count;
        std::string report;
    } cases[] = {
        {"25 records", joined(twentyFive), 20,
         "The file holds more than 20 sprites; only the first 20 were loaded."},
        {"100 x 100 record", joined({spriteRecord(2, 2, 1), spriteRecord(100, 100, 0)}), 1,
         "Sprite 2 has a negative size or more than 8192 pixels;"},
        {"negative height", joined({spriteRecord(2, 2, 1), {2, 0, 0xFF, 0xFF, 1, 2}}), 1,
         "Sprite 2 has a negative size or more than 8192 pixels;"},
        {"cut inside a record", joined({spriteRecord(2, 2, 1), cutRecord}), 2,
         "The file ends inside sprite 2; its missing bytes were read as 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScenario scenario;
        writeFile("DAMAGED.SPR", c.bytes);
        std::string screen;
        // The 7 is planted while the editor runs and before LOAD starts, so a write running past
        // the sprite table would show as a changed clipboard width.
        scenario.host.then([] { clipboard.width = 7; }).type("l").type("damaged").enter().then([&] {
            screen = VisibleTextRows();
        });
        scenario.host.type("z");
        scenario.run();
        EXPECT_EQ(editor.spriteCount, c.count);
        EXPECT_TRUE(editor.fileLoaded);
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        // The line break belongs to the search: without it "number : 2" would also be found in
        // "number : 20".
        EXPECT_NE(screen.find("Loading... sprite number : " + std::to_string(c.count) + "\n"),
                  std::string::npos);
        EXPECT_EQ(clipboard.width, 7) << "memory after the table untouched";
        // With all 20 slots filled there is no following slot to look at.
        if (c.count < spriteSlots) {
            EXPECT_EQ(spriteTable[c.count + 1].width, 0) << "the slot after the last untouched";
        }
        // The first record is whole in each case, so it must arrive complete whatever is wrong
        // behind it. The slice is its own length, 4 + 2 * 3 = 10 bytes for the 25 records and 4 +
        // 2 * 2 = 8 for the others.
        EXPECT_TRUE(
            slotHolds(1, std::vector<std::uint8_t>(c.bytes.begin(),
                                                   c.bytes.begin() + 4 + c.bytes[0] * c.bytes[2])));
    }
    // The record cut short is completed with zero pixels.
    EXPECT_EQ(spriteTable[2].width, 3);
    // The table still holds the last case here, so that case must stay last. Its bytes 1, 2, 3, 4
    // fill pixels 0 to 3, and pixel 4 is the first one missing from the file.
    EXPECT_EQ(spriteTable[2].pixels[3], 4);
    EXPECT_EQ(spriteTable[2].pixels[4], 0);
}

TEST(LoadSprites, AFileWithNoWholeRecordChangesNothing) {
    // A single byte is too short for a header, and 91 * 91 = 8,281 pixels is just over the limit
    // of 8,192. With no sprite taken from the file, the 12-wide start sprite must still be in slot
    // 1 and no file may count as loaded.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string report;
    } cases[] = {{{0x05}, "This file holds no sprite."},
                 {spriteRecord(91, 91, 0), "Sprite 1 has a negative size or more than 8192"}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("BAD.SPR", c.bytes);
        std::string screen;
        scenario.host.type("l").type("bad").enter().then([&] { screen = VisibleTextRows(); });
        scenario.host.type("z");
        scenario.run();
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        EXPECT_NE(screen.find("Former sprite(s) still in memory restored."), std::string::npos);
        EXPECT_FALSE(editor.fileLoaded);
        EXPECT_EQ(editor.spriteFileName, "");
        EXPECT_EQ(spriteTable[1].width, 12);
    }
}

TEST(LoadSprites, APngPictureIsNamedAsSuchWithTheCommandThatBringsItIn) {
    EditorScenario scenario;
    writePngPicture("ship.png");
    loadByKey(scenario.host, "first");
    SpriteMemory before;
    std::string screen;
    // The copy is taken during the run, right before the second dialogue. Taken before run(), it
    // would miss what the earlier keys did to the memory.
    scenario.host.then([&] { before = spriteMemory(); });
    scenario.host.type("l").type("ship.png").enter().then([&] { screen = VisibleTextRows(); });
    scenario.host.type("z");
    scenario.run();
    // One search for the whole block also fixes the order of the rows and that nothing stands
    // between them. The suggested target is the typed name in capitals with .png replaced by .SPR.
    EXPECT_NE(screen.find("\x10 ship.png\n"
                          "This is a PNG picture, not a sprite file.\n"
                          "Bring it in with:\n"
                          "pixmint-convert import ship.png SHIP.SPR\n"
                          "Former sprite(s) still in memory restored.\n"),
              std::string::npos)
        << screen;
    EXPECT_TRUE(spriteMemory() == before);
    // Refusing the picture must not remove it, unlike an empty sprite file, which LOAD deletes.
    EXPECT_TRUE(fs::exists("ship.png"));
}

// An empty file is treated as a missing one: same message, and the file is gone afterwards. In the
// missing case the same check shows that LOAD did not create it. The two sprites loaded before
// must survive both.
TEST(LoadSprites, MissingOrEmptyFilesAreReportedAndLeaveNoFileBehind) {
    for (const bool empty : {false, true}) {
        EditorScenario scenario;
        writeFile("FIRST.SPR", joined({spriteRecord(2, 2, 5), spriteRecord(3, 3, 6)}));
        if (empty) writeFile("gone.SPR", {});
        std::string screen;
        loadByKey(scenario.host, "first");
        scenario.host.type("l").type("gone").enter().then([&] { screen = VisibleTextRows(); });
        scenario.host.type("z");
        scenario.run();
        EXPECT_NE(screen.find("\x10 gone\nThis file does not exist.\n"
                              "Former sprite(s) still in memory restored.\n"
                              "Press any key to continue..\n"),
                  std::string::npos)
            << screen;
        EXPECT_FALSE(fs::exists("gone.SPR"));
        EXPECT_EQ(editor.spriteCount, 2);
        EXPECT_EQ(editor.spriteFileName, "FIRST.SPR");
        EXPECT_TRUE(editor.fileLoaded);
    }
}

// Only a dot in the last part of the path counts: a directory's dot does not.
TEST(LoadSprites, ExtensionIsAddedOnlyToNamesWithoutADot) {
    // "stored" is the path as opened, put into capitals with its directories. "ship." already has
    // a dot in its last part, so nothing is added to it.
    const struct {
        const char* typed;
        const char* file;
        const char* stored;
    } cases[] = {{"ship", "ship.SPR", "SHIP.SPR"},
                 {"ship.dat", "ship.dat", "SHIP.DAT"},
                 {"ship.", "ship.", "SHIP."},
                 {"./ship", "./ship.SPR", "./SHIP.SPR"},
                 {"v1.2/ship", "v1.2/ship.SPR", "V1.2/SHIP.SPR"},
                 {"v1.2/../ship", "v1.2/../ship.SPR", "V1.2/../SHIP.SPR"},
                 {"v1.2/ship.dat", "v1.2/ship.dat", "V1.2/SHIP.DAT"}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        fs::create_directory("v1.2");
        // Every name LOAD could pick by mistake exists as a 1 x 1 sprite, among them "v1.2/ship"
        // without an extension. The expected file is written over with a 4 x 4 one afterwards, so
        // a width of 4 proves that this file and no neighbour was opened.
        for (const char* name :
             {"ship.SPR", "ship.dat", "ship.", "v1.2/ship", "v1.2/ship.SPR", "v1.2/ship.dat"})
            writeFile(name, spriteRecord(1, 1, 0));
        writeFile(c.file, spriteRecord(4, 4, 0));
        loadByKey(scenario.host, c.typed);
        scenario.run();
        EXPECT_EQ(spriteTable[1].width, 4) << c.typed;
        EXPECT_EQ(editor.spriteFileName, c.stored);
    }
}

TEST(LoadSprites, EmptyNameChangesNothingButRedraws) {
    EditorScenario scenario;
    scenario.host.type("l").enter().then([&] {
        // The prompt is two rows higher than in the first test, where two file names are listed
        // above the question.
        EXPECT_EQ(textRow(3), "\x10");
        EXPECT_EQ(textRow(6), "Press any key to continue..");
    });
    scenario.host.type("z");
    scenario.run();
    EXPECT_EQ(machine.mode, DisplayMode::graphics);
    EXPECT_FALSE(editor.fileLoaded);
    EXPECT_EQ(screenPixel(258, 0), 18) << "the editing screen redrawn";
}

// The real cause in words, never "This file does not exist.", and the name kept.
TEST(LoadSprites, UnreadableFileIsReportedInWordsAndTheEditorGoesOn) {
    const struct {
        std::string typed;
        std::string cause;
    } cases[] = {{"dir.spr", "not a regular file (a directory)"},
                 {std::string(300, 'n'), "File name too long"},
                 {"KEEP.SPR/x", "Not a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        EditorScenario scenario;
        // KEEP.SPR has two parts to play: it is the file loaded first, whose name and sprite must
        // survive, and it is the regular file in the middle of "KEEP.SPR/x" that makes the system
        // answer "Not a directory".
        writeFile("KEEP.SPR", spriteRecord(2, 2, 9));
        fs::create_directory("dir.spr");
        std::string screen;
        loadByKey(scenario.host, "keep");
        scenario.host.type("l").type(c.typed).enter().then([&] { screen = VisibleTextRows(); });
        // The wait and the check come before "q" is typed, so that "q" reaches the editor as a
        // command and not the dialogue as the key that ends it.
        scenario.host.type("z").wait(20).then(
            [] { EXPECT_EQ(machine.mode, DisplayMode::graphics); });
        scenario.host.type("q");
        EXPECT_EQ(scenario.run(), 0) << "ended by q, not by a failure";
        EXPECT_NE(screen.find("File error: "), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.cause), std::string::npos) << screen;
        EXPECT_EQ(screen.find("does not exist"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Former sprite(s) still in memory restored."), std::string::npos);
        EXPECT_EQ(editor.spriteFileName, "KEEP.SPR");
        EXPECT_TRUE(slotHolds(1, spriteRecord(2, 2, 9)));
        EXPECT_TRUE(fs::is_directory("dir.spr"));
    }
}

}  // namespace
