/*
 * Plays SAVE through the "s" key on real files, then compares their bytes, the text screen and the
 * directory with what the answers call for. saveByKey queues one whole dialogue, and
 * scenario.run() plays the queue, so several saves and a load can follow each other in one editor
 * and share its state. Tests that check newly saved bytes press "c" first, which makes the sprite
 * in memory equal to filledStartSprite(). SAVE puts the typed path into capitals, so files are
 * looked up by their capital names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/core/editor.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// The start-up sprite 1 (12 × 12) painted with colour 1 by the "c" key.
std::vector<std::uint8_t> filledStartSprite() {
    // The header is 12 across and 12 down, low byte first. resize() keeps these four bytes and
    // adds 144 pixels of value 1 behind them, 148 bytes in all.
    std::vector<std::uint8_t> record = {12, 0, 12, 0};
    record.resize(148, 1);
    return record;
}

// SAVE by the "s" key with the name typed and the answers given; the text screen is kept just
// before the last key.
ScriptedHost& saveByKey(ScriptedHost& host, const std::string& name, const std::string& answers,
                        std::string* screen = nullptr) {
    // Each character of the answers is one key press without Enter: the first answers the question
    // to create or overwrite, a second the question to append. Their number has to match the
    // questions asked, or the closing "z" lands on a question.
    host.type("s").type(name).enter().type(answers);
    // The string is filled while the scenario runs, not here, so it must outlive scenario.run().
    if (screen != nullptr) host.then([screen] { *screen = VisibleTextRows(); });
    return host.type("z");
}

// The first save needs one "y" to create the file. The second says "n" to overwriting and "Y" to
// appending, which also shows that a capital letter is accepted.
TEST(SaveSprites, NewFileThenAppendGivesTwoRecordsThatLoadAsTwoSprites) {
    EditorScenario scenario;
    std::string created, appended;
    scenario.host.type("c");
    saveByKey(scenario.host, " ship ", "y", &created);
    saveByKey(scenario.host, "ship", "nY", &appended);
    // This has to be checked between the saves and the load, because the load that follows sets
    // fileLoaded.
    scenario.host.then([] {
        EXPECT_EQ(readFile("SHIP.SPR"), joined({filledStartSprite(), filledStartSprite()}));
        EXPECT_FALSE(editor.fileLoaded) << "saving does not make the sprites loaded";
    });
    loadByKey(scenario.host, "ship");
    scenario.run();
    EXPECT_EQ(created,
              "In which file do you wish to save the sprite(s) ?  [.SPR]\n"
              "\x10  ship\n"
              "This file does not exist yet.\n"
              "Do you wish to create this file (y/n) ?\n"
              "Sprite added to SHIP.SPR\n"
              "Press any key to continue..\n");
    EXPECT_EQ(appended,
              "In which file do you wish to save the sprite(s) ?  [.SPR]\n"
              "\x10 ship\n"
              "This file already exists !\n"
              "Do you wish to overwrite SHIP.SPR (y/n) ?\n"
              "Do you wish to append your sprite to SHIP.SPR (y/n) ?\n"
              "Sprite added to SHIP.SPR\n"
              "Press any key to continue..\n");
    EXPECT_EQ(editor.spriteCount, 2);
    // Two records of 148 bytes, with nothing between or behind them.
    EXPECT_EQ(fs::file_size("SHIP.SPR"), 296u);
}

// The old file has five records of 4 + 3 * 2 = 10 bytes, 50 in all. After "y" only the new 148
// bytes may remain, and after "nn", no to overwriting and no to appending, the 50 bytes must be
// unchanged.
TEST(SaveSprites, OverwriteLeavesOneRecordAndDecliningBothLeavesTheFile) {
    std::vector<std::vector<std::uint8_t>> five;
    for (int k = 0; k < 5; ++k) five.push_back(spriteRecord(3, 2, k));
    const struct {
        std::string answers;
        std::vector<std::uint8_t> after;
    } cases[] = {{"y", filledStartSprite()}, {"nn", joined(five)}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("FIVE.SPR", joined(five));
        scenario.host.type("c");
        saveByKey(scenario.host, "five", c.answers);
        scenario.run();
        EXPECT_EQ(readFile("FIVE.SPR"), c.after) << c.answers;
    }
}

TEST(SaveSprites, AppendAfterAStrayByteIsRefusedAndTheFileKept) {
    // LOAD ignores a single byte after the last record; a record appended behind it would start
    // one byte off and could never be loaded again.
    const auto before = joined({spriteRecord(3, 2, 0), {7}});
    EditorScenario scenario;
    writeFile("ODD.SPR", before);
    std::string screen;
    // The refusal comes although the append was agreed to. The good record ends at offset 10,
    // where LOAD would look for the next header, but an appended one would start at 11, behind the
    // stray 7.
    saveByKey(scenario.host, "odd", "ny", &screen);
    scenario.run();
    EXPECT_EQ(readFile("ODD.SPR"), before);
    EXPECT_NE(screen.find("The file was left as it was."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Sprite added to"), std::string::npos) << screen;
}

TEST(SaveSprites, OtherKeysOnlyBeepAndAnEmptyFileCountsAsNew) {
    EditorScenario scenario;
    writeFile("EMPTY.SPR", {});
    std::string screen;
    // "a" and Enter are no answers, so each gives one beep and the question stays open until "n".
    // The file of length 0 gets the question to create, not the one to overwrite.
    saveByKey(scenario.host, "empty", "a\rn", &screen);
    scenario.run();
    EXPECT_EQ(scenario.host.beeps(), 2);
    EXPECT_NE(screen.find("This file does not exist yet.\nDo you wish to create this file (y/n) ?\n"
                          "Press any key to continue..\n"),
              std::string::npos)
        << screen;
    EXPECT_FALSE(fs::exists("EMPTY.SPR")) << "declining deletes the empty file";
}

TEST(SaveSprites, EmptyNameWritesNothingAndSaveAsksAgainNextTime) {
    EditorScenario scenario;
    std::string first, second;
    std::set<std::string> before;
    // The names are collected while the editor runs, just before the first save, so files that are
    // there by then do not count as written by SAVE.
    scenario.host.then([&] { before = directoryNames(); });
    saveByKey(scenario.host, "   ", "", &first);
    saveByKey(scenario.host, "", "", &second);
    scenario.run();
    // Everything from the prompt to the end of the screen is compared, so a question or an error
    // after the empty name would fail. Three blanks count as no name at all.
    EXPECT_EQ(first.substr(first.find("\x10")), "\x10\nPress any key to continue..\n");
    EXPECT_EQ(second.substr(0, 20), "In which file do you");
    EXPECT_EQ(directoryNames(), before);
    EXPECT_EQ(machine.mode, DisplayMode::graphics);
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

// The name must reach the file system as one literal string, changed only by the capitals and the
// added extension. The directory may gain exactly this one name: a name split at its blanks or run
// by a shell would leave other entries.
TEST(SaveSprites, NameWithBlanksQuotesAndShellCharactersIsUsedExactly) {
    EditorScenario scenario;
    const std::string typed = "my \"ship\" 'x'; $(touch pwned) `ls` & |y";
    const std::string stored = "MY \"SHIP\" 'X'; $(TOUCH PWNED) `LS` & |Y.SPR";
    std::set<std::string> before;
    scenario.host.then([&] { before = directoryNames(); }).type("c");
    saveByKey(scenario.host, typed, "y");
    // Spoils the sprite in memory between the save and the load, so the 1 found at the end can
    // only come from the file.
    scenario.host.then([] { spriteTable[1].pixels[0] = 9; });
    loadByKey(scenario.host, typed);
    scenario.run();
    auto after = before;
    after.insert(stored);
    EXPECT_EQ(directoryNames(), after);
    EXPECT_EQ(readFile(stored), filledStartSprite());
    EXPECT_TRUE(editor.fileLoaded);
    EXPECT_EQ(editor.spriteFileName, stored);
    EXPECT_EQ(spriteTable[1].pixels[0], 1) << "loaded back from the file";
}

// The extension goes to a last part of the path without a dot, whatever the directories hold;
// a name the file system cannot take is reported with its cause.
TEST(SaveSprites, TheExtensionRuleLooksAtTheLastPartAndFailuresSayTheirCause) {
    const struct {
        std::string typed;
        std::string file;  // written, or "" when the save fails
        std::string words;
    } cases[] = {{"v1.2/ship", "V1.2/SHIP.SPR", "Sprite added to V1.2/SHIP.SPR"},
                 {"./ship", "./SHIP.SPR", "Sprite added to ./SHIP.SPR"},
                 {"v1.2/ship.x", "V1.2/SHIP.X", "Sprite added to V1.2/SHIP.X"},
                 {std::string(300, 'n'), "", "File name too long"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EditorScenario scenario;
        // The directory is made in capitals because SAVE converts the whole path, not just the
        // file name.
        fs::create_directory("V1.2");
        std::string screen;
        scenario.host.type("c");
        saveByKey(scenario.host, c.typed, "y", &screen);
        scenario.run();
        EXPECT_NE(screen.find(c.words), std::string::npos) << screen;
        if (!c.file.empty()) {
            EXPECT_EQ(readFile(c.file), filledStartSprite());
        } else {
            EXPECT_NE(screen.find("The sprite was not saved"), std::string::npos) << screen;
        }
    }
}

// Writing a new file over the link itself would turn LINK.SPR into a regular file and leave
// real.spr as it was, and a freshly made target could lose the mode 0640. Overwriting gives 148
// bytes, appending 8 + 148 = 156.
TEST(SaveSprites, ThroughASymbolicLinkTheTargetIsReplacedAndKeepsItsPermissionBits) {
    for (const std::string answers : {"y", "ny"}) {
        EditorScenario scenario;
        writeFile("real.spr", spriteRecord(2, 2, 3));
        fs::permissions("real.spr", fs::perms(0640));
        fs::create_symlink("real.spr", "LINK.SPR");
        scenario.host.type("c");
        saveByKey(scenario.host, "link", answers);
        scenario.run();
        EXPECT_TRUE(fs::is_symlink("LINK.SPR"));
        const auto expected = answers == "y" ? filledStartSprite()
                                             : joined({spriteRecord(2, 2, 3), filledStartSprite()});
        EXPECT_EQ(readFile("real.spr"), expected) << answers;
        EXPECT_EQ(fs::status("real.spr").permissions(), fs::perms(0640));
    }
}

// Root ignores permission bits, so a small tmpfs stands for a read-only and for a full disk.
TEST(SaveSprites, ReadOnlyOrFullDirectoryIsReportedAndTheSpritesStay) {
    for (const bool full : {false, true}) {
        EditorScenario scenario;
        SmallTmpfs disk("DISK", "16k");
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
        // The old file has to exist before the disk is filled or made read-only, as it could not
        // be written afterwards.
        writeFile("DISK/OLD.SPR", spriteRecord(2, 2, 3));
        if (full) {
            disk.fill();
        } else {
            disk.makeReadOnly();
        }
        const auto before = readFile("DISK/OLD.SPR");
        std::string newFile, overwrite, append;
        // Changes the sprite, so there is something unsaved when "q" comes and a known pixel value
        // to look for at the end. The three saves then cover creating, overwriting and appending.
        scenario.host.type("c");
        saveByKey(scenario.host, "disk/new", "y", &newFile);
        saveByKey(scenario.host, "disk/old", "y", &overwrite);
        saveByKey(scenario.host, "disk/old", "ny", &append);
        scenario.host.wait(20).then([] {
            EXPECT_EQ(machine.mode, DisplayMode::graphics);
            EXPECT_EQ(machine.mouse.hideCounter, 0);
        });
        scenario.host.type("qy");  // the sprites are not saved, so quitting asks
        EXPECT_EQ(scenario.run(), 0) << "ended by q";
        for (const std::string& screen : {newFile, overwrite, append}) {
            EXPECT_NE(screen.find(full ? "No space left on device" : "Read-only file system"),
                      std::string::npos)
                << screen;
            EXPECT_NE(screen.find("The sprite was not saved"), std::string::npos);
            EXPECT_EQ(screen.find("Sprite added to"), std::string::npos);
            EXPECT_EQ(screen.find("Sprite written to"), std::string::npos);
        }
        EXPECT_EQ(readFile("DISK/OLD.SPR"), before);
        EXPECT_FALSE(fs::exists("DISK/NEW.SPR"));
        // A failed save must also clear up after itself: only the old file and the one that fills
        // the disk may be there, no half-written helper file.
        for (const auto& entry : fs::directory_iterator("DISK")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "OLD.SPR" || name == "filler") << name << " left behind";
        }
        EXPECT_EQ(spriteTable[1].width, 12);
        // Index 143 is the last of the 12 * 12 = 144 pixels.
        EXPECT_EQ(spriteTable[1].pixels[143], 1) << "the sprite in memory is untouched";
    }
}

}  // namespace
