/*
 * Plays SAVE on a loaded sprite file and checks the dialogue on the screen, the bytes on the disk
 * and the sprites in memory. A test sets up an EditorScenario, writes a sprite file, queues keys,
 * mostly through changeSecondAndSave, and lets run() play them. Checks inside then() see the
 * screen while the dialogue waits; those after run() see what is left at the end. The sprite file
 * may change only after a yes, and records that were not changed have to come through byte for
 * byte.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// The last argument is the first pixel, and the pixels count up from it: 10 to 15, 30 to 41 and 50
// to 59. The ranges do not meet, so a record in the wrong place shows in the bytes.
const std::vector<std::uint8_t> first = spriteRecord(3, 2, 10);
const std::vector<std::uint8_t> second = spriteRecord(4, 3, 30);
const std::vector<std::uint8_t> third = spriteRecord(2, 5, 50);

// Sprite 2 after the "c" key has filled it with colour 1.
std::vector<std::uint8_t> filledSecond() {
    // Width 4 and height 3, each as two bytes with the low one first, then 4 * 3 = 12 pixels: 16
    // bytes in all.
    std::vector<std::uint8_t> record = {4, 0, 3, 0};
    record.resize(16, 1);
    return record;
}

// Loads the three sprites, fills sprite 2 and starts SAVE.
ScriptedHost& changeSecondAndSave(ScriptedHost& host, const std::string& name) {
    // The script stops at the first question, so the caller adds the answer and the key that ends
    // the dialogue.
    loadByKey(host, name);
    return host.type(".c").type("s");
}

// Checks the outline only, corners included, and says nothing of the inside. A frame lies one
// pixel outside its image: 4 x 3 pixels need a box of 6 x 5, such as (0, 34) to (5, 38).
bool boxAt(int x1, int y1, int x2, int y2, int colour) {
    for (int x = x1; x <= x2; ++x) {
        if (screenPixel(x, y1) != colour || screenPixel(x, y2) != colour) return false;
    }
    for (int y = y1; y <= y2; ++y) {
        if (screenPixel(x1, y) != colour || screenPixel(x2, y) != colour) return false;
    }
    return true;
}

struct Cursor {
    int row, column;
    bool operator==(const Cursor&) const = default;
};

Cursor cursor() {
    return {machine.cursor.row, machine.cursor.column};
}

TEST(WriteBack, OnlyTheChangedSpriteIsShownAndReplacedOnYes) {
    EditorScenario scenario;
    writeFile("THREE.SPR", joined({first, second, third}));
    changeSecondAndSave(scenario.host, "three").then([] {
        EXPECT_TRUE(boxAt(0, 34, 5, 38, 15)) << "frame of the old 4 x 3 image";
        EXPECT_TRUE(boxAt(159, 34, 164, 38, 15)) << "frame of the new one";
        EXPECT_EQ(screenPixel(1, 35), 30) << "old image at (1, 35)";
        // The last pixel of the old image, column 3 of row 2: 30 + 2 * 4 + 3 = 41.
        EXPECT_EQ(screenPixel(4, 37), 41);
        EXPECT_EQ(screenPixel(160, 35), 1) << "new image at (160, 35)";
        // The question has 34 characters and starts in column 1, so the cursor waits in column 35.
        EXPECT_EQ(cursor(), (Cursor{12, 35})) << "after the question on row 12";
        EXPECT_TRUE(machine.cursor.shown);
        EXPECT_EQ(machine.mouse.hideCounter, -1);
        if (graphicsTextReadable()) {
            EXPECT_TRUE(consoleTextAt("Sprite 2 was changed since last save.", 1, 1));
            EXPECT_TRUE(consoleTextAt("Before :           After :", 3, 1));
            EXPECT_TRUE(consoleTextAt("Replace the changed sprite (y/n) ?", 12, 1));
        }
    });
    // The x and the Return must neither answer nor beep; the capital Y counts as yes.
    scenario.host.type("x\r").type("Y").then([] {
        EXPECT_EQ(cursor(), (Cursor{16, 1}));
        if (graphicsTextReadable()) {
            EXPECT_TRUE(consoleTextAt("Sprite 2 has been replaced.", 13, 1));
            EXPECT_TRUE(consoleTextAt("Press any key to continue..", 15, 1));
        }
        EXPECT_EQ(readFile("THREE.SPR"), joined({first, filledSecond(), third}))
            << "replaced before the dialogue says so";
        EXPECT_TRUE(temporariesLeft().empty());
    });
    scenario.host.type("z").wait(30);
    scenario.run();
    EXPECT_EQ(scenario.host.beeps(), 0) << "other keys are ignored without a sound";
    EXPECT_EQ(scenario.host.tones().size(), 0u);
    EXPECT_EQ(readFile("THREE.SPR"), joined({first, filledSecond(), third}));
    // The whole folder is compared, so a temporary file left under whatever name would show.
    EXPECT_EQ(directoryNames(), (std::set<std::string>{"MAIN.PAL", "PIXMINT.CFG", "THREE.SPR",
                                                       "icons.bsv", "scr13_3.bsv"}));
    EXPECT_TRUE(editor.fileLoaded);
    EXPECT_EQ(editor.spriteCount, 3);
    EXPECT_FALSE(machine.cursor.shown);
    EXPECT_EQ(machine.mouse.hideCounter, 0);
    // This pixel serves here and below as the sign that the editing screen is back.
    EXPECT_EQ(screenPixel(258, 0), 18) << "the editing screen redrawn";
}

TEST(WriteBack, NoKeepsTheFileAndTheChangeInMemory) {
    EditorScenario scenario;
    const auto bytes = joined({first, second, third});
    writeFile("THREE.SPR", bytes);
    // After a no the message and the cursor stand two rows lower than after a yes: rows 15 and 18
    // instead of 13 and 16.
    changeSecondAndSave(scenario.host, "three").type("n").then([] {
        EXPECT_EQ(cursor(), (Cursor{18, 1}));
        if (graphicsTextReadable()) {
            EXPECT_TRUE(consoleTextAt("Changes to sprite not saved.", 15, 1));
            EXPECT_TRUE(consoleTextAt("Press any key to continue..", 17, 1));
        }
    });
    // A second SAVE shows the sprite as changed again.
    scenario.host.type("z").type("s").then([] {
        EXPECT_TRUE(boxAt(159, 34, 164, 38, 15));
        EXPECT_EQ(cursor(), (Cursor{12, 35}));
    });
    scenario.host.type("n").type("z");
    scenario.run();
    EXPECT_EQ(readFile("THREE.SPR"), bytes);
    EXPECT_EQ(spriteTable[2].pixels[0], 1);
    EXPECT_TRUE(temporariesLeft().empty());
}

TEST(WriteBack, WithoutChangesNothingIsAskedAndTheBytesStay) {
    std::vector<std::vector<std::uint8_t>> twentyFive;
    for (int k = 0; k < 25; ++k) twentyFive.push_back(spriteRecord(2, 2, k));
    // Records that LOAD left out, and a trailing byte, stay in the file.
    for (const auto& bytes :
         {joined({first, second, third}), joined({first, {0x09}}), joined(twentyFive)}) {
        EditorScenario scenario;
        writeFile("FILE.SPR", bytes);
        // The scratch name of old versions is nobody's business now; a temporary file that a
        // killed run left is removed.
        writeFile("PIXMINT.XXX", {1, 2, 3});
        writeFile(".pixmint-2147483647-AbCdEf", {4});
        loadByKey(scenario.host, "file");
        // No answer follows the "s". If a question came up, it would still hold the screen after
        // the wait and the pixel check would fail.
        scenario.host.type("s").wait(40).then([] {
            EXPECT_EQ(screenPixel(258, 0), 18) << "back at the editing screen without a key";
            EXPECT_FALSE(machine.cursor.shown);
        });
        scenario.run();
        EXPECT_EQ(readFile("FILE.SPR"), bytes);
        EXPECT_EQ(readFile("PIXMINT.XXX"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_TRUE(temporariesLeft().empty());
    }
}

TEST(WriteBack, ChangedSizeIsAChangeAndRecordsPastTheLoadedOnesStay) {
    EditorScenario scenario;
    const auto extra = spriteRecord(200, 50, 0);  // more than a slot holds: not loaded
    writeFile("SIZE.SPR", joined({first, second, extra}));
    loadByKey(scenario.host, "size");
    scenario.host.then([] {
        // Only the size is changed, directly in memory. The pixel bytes stay as loaded, so the 2 x
        // 2 sprite consists of the first four, 30 to 33.
        spriteTable[2].width = 2;
        spriteTable[2].height = 2;
    });
    scenario.host.type("s").then([] {
        EXPECT_TRUE(boxAt(0, 34, 5, 38, 15)) << "old 4 x 3";
        EXPECT_TRUE(boxAt(159, 34, 162, 37, 15)) << "new 2 x 2";
    });
    scenario.host.type("y").type("z");
    scenario.run();
    EXPECT_EQ(editor.spriteCount, 2);
    // The second record shrinks from 16 to 8 bytes, so the record behind it moves forward by 8 and
    // still has to be complete, although it was never loaded.
    EXPECT_EQ(readFile("SIZE.SPR"), joined({first, {2, 0, 2, 0, 30, 31, 32, 33}, extra}));
}

TEST(WriteBack, TheLoadedFileIsRewrittenAsOpenedThroughLinksAndMixedCase) {
    const struct {
        const char* typed;
        const char* target;
    } cases[] = {{"sub/three", "sub/three.SPR"}, {"link", "real.spr"}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        fs::create_directory("sub");
        writeFile(c.target, joined({first, second, third}));
        fs::permissions(c.target, fs::perms(0640));
        // Made in both rounds. In the first its target does not exist, which does no harm, as
        // is_symlink looks at the link itself.
        fs::create_symlink("real.spr", "LINK.SPR");
        changeSecondAndSave(scenario.host, c.typed).type("y").type("z");
        scenario.run();
        EXPECT_EQ(readFile(c.target), joined({first, filledSecond(), third})) << c.typed;
        // Rewriting must keep the mode of the file and must not put a plain file in the place of
        // the link.
        EXPECT_EQ(fs::status(c.target).permissions(), fs::perms(0640));
        EXPECT_TRUE(fs::is_symlink("LINK.SPR"));
        EXPECT_TRUE(temporariesLeft().empty());
    }
}

// Root ignores permission bits, so a small tmpfs stands for a read-only and for a full disk. The
// answer that replaces the sprite writes the file, so its failure is reported at once.
TEST(WriteBack, ReadOnlyOrFullDiskIsReportedAndLeavesTheFile) {
    for (const bool full : {false, true}) {
        EditorScenario scenario;
        SmallTmpfs disk("DISK", "16k");
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
        const auto bytes = joined({first, second, third});
        // Has to come before the disk is filled or made read-only, since the file could not be
        // written afterwards.
        writeFile("DISK/THREE.SPR", bytes);
        if (full) {
            disk.fill();
        } else {
            disk.makeReadOnly();
        }
        changeSecondAndSave(scenario.host, "DISK/three").type("y").then([&] {
            EXPECT_EQ(machine.mode, DisplayMode::graphics);
            // No key may be left over that would end the report before it has been read.
            EXPECT_EQ(machine.keys.size(), 0);
            EXPECT_FALSE(menuBarShown()) << "the report waits for its key";
            EXPECT_GE(cursor().row, 5) << "the report and its key prompt";
            if (graphicsTextReadable()) {
                const std::string text = graphicsScreenText();
                EXPECT_EQ(text.find("File error: "), 0u) << text;
                EXPECT_NE(text.find(full ? "No space left on device" : "Read-only file system"),
                          std::string::npos)
                    << text;
                EXPECT_NE(text.find("The sprite file was not changed."), std::string::npos);
            }
        });
        scenario.host.type("z").wait(20).then(
            [] { EXPECT_EQ(screenPixel(258, 0), 18) << "the key ended the report"; });
        scenario.host.type("qy");  // the sprites are not saved, so quitting asks
        EXPECT_EQ(scenario.run(), 0) << "ended by q";
        EXPECT_EQ(readFile("DISK/THREE.SPR"), bytes);
        EXPECT_TRUE(temporariesLeft().empty());
        // The file's own folder is looked through as well, because a failed write could leave its
        // temporary file there; "filler" is what took up the space.
        for (const auto& entry : fs::directory_iterator("DISK")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "THREE.SPR" || name == "filler") << name << " left behind";
        }
        // The failed write must not cost the edit: sprite 2 keeps its fill, and the file still
        // counts as loaded.
        EXPECT_EQ(spriteTable[2].pixels[0], 1) << "the change in memory stays";
        EXPECT_TRUE(editor.fileLoaded);
    }
}

}  // namespace
