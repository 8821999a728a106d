/*
 * Saves and loads palettes through the editor's own dialogues and compares the colour registers
 * with the bytes on disk. Registers are changed and recorded inside then() steps, so this happens
 * at a known point while the script plays; the recorded bytes outlive the step and are compared
 * after run(). Failed, refused and empty answers are covered too: there the current palette name,
 * the registers and the directory show what a dialogue left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> registerBytes() {
    std::vector<std::uint8_t> bytes;
    // Register 0 comes first, each as red, green, blue, which is also the file's layout: register
    // r starts at byte 3r, and 256 registers make 768 bytes.
    for (const Rgb6& colour : machine.colourRegisters)
        bytes.insert(bytes.end(), {colour.red, colour.green, colour.blue});
    return bytes;
}

// SAVE PALETTE is the seventh entry of the DRAW menu (button at x 31 to 60, menu at (40, 129)).
ScriptedHost& savePaletteAs(ScriptedHost& host, const std::string& name) {
    // The pointer lands at y 182, inside the seventh row, whose text starts at 181. The editing
    // screen must be showing, with no dialogue open.
    host.click(45, 195).moveTo(60, 129 + 2 + 6 * 8 + 3).press().release();
    return host.type(name).enter();
}

TEST(PaletteFiles, SavePaletteWritesTheRegistersAndLoadPaletteReadsThemBack) {
    EditorScenario scenario;
    std::vector<std::uint8_t> saved;
    // The first and last registers get values of their own, and the snapshot is taken in the same
    // step, before the save that must reproduce it.
    scenario.host.then([&] {
        SetColorRegister(0, 1, 2, 3);
        SetColorRegister(255, 61, 62, 63);
        saved = registerBytes();
    });
    savePaletteAs(scenario.host, " dark ").wait(20).then([] {
        EXPECT_EQ(editor.paletteFileName, "DARK.PAL");
        EXPECT_EQ(screenPixel(258, 0), 18) << "the editing screen redrawn";
        EXPECT_EQ(machine.mouse.hideCounter, 0);
        EXPECT_FALSE(machine.cursor.shown);
        // Spoils both registers after the save; otherwise the final comparison would hold even if
        // LOAD PALETTE did nothing.
        SetColorRegister(0, 9, 9, 9);
        SetColorRegister(255, 0, 0, 0);
    });
    scenario.host.type("p").type("dark").enter().wait(20);
    scenario.run();
    const auto file = readFile("DARK.PAL");
    // Stops the test on a short file, since the iterator arithmetic below needs at least three
    // bytes.
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(file, saved);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 3),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 3, file.end()),
              (std::vector<std::uint8_t>{61, 62, 63}));
    EXPECT_EQ(registerBytes(), saved) << "loaded back by LOAD PALETTE";
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

TEST(PaletteFiles, OverwriteQuestionTakesYOrNAndTheNameBecomesCurrentEitherWay) {
    // In each case the first key (q or Enter) is no answer and leaves the question open; the
    // second decides, in either letter case.
    const struct {
        std::string answers;
        bool overwritten;
    } cases[] = {{"qy", true}, {"\rN", false}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("OTHER.PAL", paletteFile(7));
        std::vector<std::uint8_t> saved;
        scenario.host.then([&] {
            SetColorRegister(3, 40, 41, 42);
            saved = registerBytes();
        });
        savePaletteAs(scenario.host, "other").type(c.answers).wait(20);
        // A text-screen dialogue gives back the colours as they were, whatever the file holds.
        scenario.host.type("l").enter().type("z").wait(20);
        scenario.run();
        EXPECT_EQ(editor.paletteFileName, "OTHER.PAL");
        EXPECT_EQ(readFile("OTHER.PAL"), c.overwritten ? saved : paletteFile(7));
        EXPECT_EQ(registerBytes(), saved);
        EXPECT_EQ(scenario.host.beeps(), 0) << "other keys are ignored without a sound";
    }
}

TEST(PaletteFiles, LoadPaletteAsksForTheNameInUpperCaseAndKeepsLowSixBits) {
    EditorScenario scenario;
    // Two names that differ only in case: the colours expected below come from the upper-case
    // file.
    writeFile("dark.pal", paletteFile(1));
    std::vector<std::uint8_t> high(768, 0);
    // Only the low six bits count: 0xFF gives 63, 0x40 gives 0 and 0x7F gives 63.
    high[0] = 0xFF;
    high[1] = 0x40;
    high[2] = 0x7F;
    writeFile("DARK.PAL", high);
    scenario.host.type("p").type("dark").enter().wait(20);
    scenario.run();
    EXPECT_EQ(editor.paletteFileName, "DARK.PAL");
    EXPECT_EQ(machine.colourRegisters[0], (Rgb6{63, 0, 63}));
    EXPECT_EQ(machine.colourRegisters[1], (Rgb6{0, 0, 0}));
}

TEST(PaletteFiles, MissingPaletteIsReportedDeletedAndItsKeyLeftForTheEditor) {
    EditorScenario scenario;
    std::vector<std::uint8_t> before;
    scenario.host.then([&] { before = registerBytes(); });
    scenario.host.type("p").type("none").enter().then([] {
        EXPECT_EQ(machine.cursor.row, 5) << "the two message lines below the prompt";
        EXPECT_TRUE(machine.keys.empty());
    });
    // This key ends the wait at the message and is not used up there: the editor then runs it as
    // the fill command, which puts colour 1 in the sprite.
    scenario.host.type("c").wait(20);
    scenario.run();
    EXPECT_FALSE(fs::exists("NONE.PAL"));
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    EXPECT_EQ(registerBytes(), before);
    EXPECT_EQ(spriteTable[1].pixels[0], 1) << "the key ran the fill command afterwards";
}

TEST(PaletteFiles, APngPictureIsNamedAsSuchAndChangesNoColour) {
    EditorScenario scenario;
    writePngPicture("colours.png");
    std::vector<std::uint8_t> before;
    std::string screen;
    scenario.host.then([&] { before = registerBytes(); });
    scenario.host.type("p").type("colours.png").enter().then([&] {
        if (graphicsTextReadable()) screen = graphicsScreenText();
    });
    scenario.host.type("z").wait(20);
    scenario.run();
    // The text stays empty where the graphics screen cannot be read back, and the wording is then
    // not checked.
    if (!screen.empty()) {
        for (const char* line :
             {"This is a PNG picture, not a palette.", "Bring it in with:",
              "pixmint-convert palette COLOURS.PNG COLOURS.PAL", "The palette was not changed."}) {
            EXPECT_NE(screen.find(line), std::string::npos) << line;
        }
    }
    EXPECT_EQ(registerBytes(), before);
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    EXPECT_TRUE(fs::exists("colours.png"));
}

TEST(PaletteFiles, EmptyNamesChangeNothing) {
    EditorScenario scenario;
    std::set<std::string> files;
    scenario.host.then([&] { files = directoryNames(); });
    // A name of blanks alone counts as empty.
    scenario.host.type("p").type("  ").enter().wait(20).then(
        [] { EXPECT_EQ(screenPixel(258, 0), 18) << "redrawn after the LOAD PALETTE prompt"; });
    savePaletteAs(scenario.host, "").wait(20);
    scenario.run();
    EXPECT_EQ(directoryNames(), files);
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    EXPECT_EQ(screenPixel(258, 0), 18);
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

TEST(PaletteFiles, UnwritablePaletteIsReportedAndTheCurrentFileStays) {
    EditorScenario scenario;
    SmallTmpfs disk("DISK", "16k");
    // Skipping returns before run(), so none of the script is played where the mount is not
    // possible.
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
    disk.makeReadOnly();
    // The directory part is put in capitals as well, so disk/x means DISK/X.PAL on the mount,
    // which refuses writes even to root once it is read-only.
    savePaletteAs(scenario.host, "disk/x").then([] {
        EXPECT_FALSE(menuBarShown()) << "the report waits for a key";
        EXPECT_GE(machine.cursor.row, 6);
        if (graphicsTextReadable()) {
            const std::string text = graphicsScreenText();
            EXPECT_NE(text.find("Read-only file system"), std::string::npos) << text;
            EXPECT_NE(text.find("The palette was not saved."), std::string::npos);
        }
    });
    // z answers the report and q then quits, so an exit code of 0 shows that the editor outlived
    // the failed save.
    scenario.host.type("z").wait(20).type("q");
    EXPECT_EQ(scenario.run(), 0) << "ended by q";
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    EXPECT_FALSE(fs::exists("DISK/X.PAL"));
}

}  // namespace
