/*
 * Runs the whole editor from start-up against scripted input and checks the first screen, the exit
 * code and the text left on exit. An EditorScenario supplies the data files, so a test changes or
 * removes them after constructing it and before run(). run() gives the exit code, or no value when
 * the script ends with the editor still going. The results are then read from the global editor
 * and machine, and constructing another scenario starts the next case afresh.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// The first screen: the grid of the 12 × 12 start sprite, PENCIL pressed, colour 1 current.
void expectFirstScreen() {
    EXPECT_EQ(editor.spriteWidth, 12);
    EXPECT_EQ(editor.cellWidth, 6);
    EXPECT_EQ(editor.currentTool, pencilTool);
    EXPECT_EQ(screenPixel(258, 0), 18) << "PENCIL button pressed";
    EXPECT_EQ(screenPixel(258, 14), 15) << "LINE button raised";
    EXPECT_EQ(screenPixel(282, 136), 1) << "current colour panel";
    EXPECT_EQ(screenPixel(281, 7), 15) << "marker on swatch 1";
    EXPECT_EQ(screenPixel(300, 195), 7) << "no navigation buttons";
}

TEST(Startup, MissingOptionsFileStartsWithAllOptionsOffAndLeavesAnEmptyFile) {
    EditorScenario scenario;
    scenario.run();
    expectFirstScreen();
    EXPECT_EQ(editor.showGrid, 0);
    // The 12 cells of 6 pixels fill x 0 to 71, so x = 72 is the first column to the right of the
    // sprite.
    EXPECT_EQ(screenPixel(72, 10), 7) << "border instead of grid lines";
    EXPECT_EQ(screenPixel(0, 0), 0);
    ASSERT_TRUE(fs::exists("PIXMINT.CFG"));
    EXPECT_EQ(fs::file_size("PIXMINT.CFG"), 0u);
    EXPECT_EQ(machine.mouse.hideCounter, 0) << "pointer shown";
}

TEST(Startup, OptionsFileSetsTheOptions) {
    // The file is three words, low byte first, for grid, solids and location, and a word that is
    // not 0 turns its option on. In {0, 1, 2} the first word is 256, so the grid is on; the lone 2
    // is the low byte of the second, and the absent third reads as 0.
    const struct {
        std::vector<std::uint8_t> bytes;
        int grid, solids, location;
    } cases[] = {{{}, 0, 0, 0},
                 {{1, 0}, 1, 0, 0},
                 {{1, 0, 1, 0, 1, 0}, 1, 1, 1},
                 {{0, 0, 0, 0, 7, 0}, 0, 0, 1},
                 {{0, 1, 2}, 1, 1, 0}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("PIXMINT.CFG", c.bytes);
        scenario.run();
        EXPECT_EQ(editor.showGrid, c.grid);
        EXPECT_EQ(editor.showSolids, c.solids);
        EXPECT_EQ(editor.showMouseLocation, c.location);
        EXPECT_EQ(screenPixel(6, 3), c.grid ? 8 : 0) << "grid line at x = 6";
        EXPECT_EQ(textDrawnAt(":", 212, 192, 0), c.location == 1);
    }
}

TEST(Startup, MissingIconsEndWithTheDataFilesMessageBeforeAnyEditingScreen) {
    EditorScenario scenario;
    fs::remove("icons.bsv");
    EXPECT_EQ(scenario.run(), 1);
    EXPECT_EQ(machine.mode, DisplayMode::text);
    EXPECT_EQ(VisibleTextRows(), "Error : can't find all data files !\n");
    // An untouched framebuffer shows that the icons are found missing before anything is drawn.
    for (std::uint8_t pixel : machine.framebuffer) ASSERT_EQ(pixel, 0);
}

// Each data file comes from the current directory when it is there, otherwise from the data
// directory; the options file only ever from the current directory.
TEST(Startup, DataFilesMissingHereAreTakenFromTheDataDirectory) {
    const std::vector<std::string> dataFiles = {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"};
    const struct {
        std::vector<std::string> movedAway;  // to the data directory
        bool withDataDirectory;
        std::optional<int> exitCode;  // none: the editor runs
        bool paletteFromDataDirectory;
    } cases[] = {
        {{}, true, std::nullopt, false},
        {dataFiles, true, std::nullopt, true},
        {{"scr13_3.bsv", "icons.bsv"}, true, std::nullopt, false},
        {{"MAIN.PAL"}, true, std::nullopt, true},
        {{"icons.bsv"}, false, 1, false},
        {dataFiles, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.movedAway.size() << " moved, data directory " << c.withDataDirectory);
        EditorScenario scenario;
        const fs::path installed = scenario.directory.path() / "share" / "pixmint";
        fs::create_directories(installed);
        // The copies must be made before movedAway is removed below, since the current directory
        // is their source.
        for (const std::string& name : dataFiles) fs::copy_file(name, installed / name);
        // The data directory's palette and options differ from the current directory's.
        std::vector<std::uint8_t> palette = readFile("MAIN.PAL");
        // A palette file has three bytes for each colour, so bytes 3 to 5 are the red, green and
        // blue of register 1, the one compared below.
        palette[3] = 1, palette[4] = 2, palette[5] = 3;
        writeFile((installed / "MAIN.PAL").string(), palette);
        writeFile((installed / "PIXMINT.CFG").string(), {1, 0, 1, 0, 1, 0});
        for (const std::string& name : c.movedAway) fs::remove(name);

        const std::string dataDirectory = c.withDataDirectory ? installed.string() : "";
        EXPECT_EQ(scenario.run({dataDirectory, std::nullopt}), c.exitCode);
        if (c.exitCode) {
            EXPECT_EQ(VisibleTextRows(), "Error : can't find all data files !\n");
            continue;
        }
        expectFirstScreen();
        EXPECT_EQ(editor.showGrid, 0) << "the options of the current directory";
        EXPECT_EQ(GetColorRegister(1),
                  c.paletteFromDataDirectory ? (Rgb6{1, 2, 3}) : (Rgb6{0, 0, 42}));
        EXPECT_EQ(editor.paletteFileName,
                  c.paletteFromDataDirectory ? (installed / "MAIN.PAL").string() : "MAIN.PAL");
    }
}

TEST(Startup, MissingMainPaletteIsReportedAndDeletedAndTheEditorGoesOn) {
    EditorScenario scenario;
    fs::remove("MAIN.PAL");
    // The state is sampled inside the script because the later key lets the editor go on and draw
    // its screen; after run() it could no longer be seen.
    bool waitingAfterMessage = false;
    scenario.host.wait(30).then([&] {
        // The two message lines took the text cursor down to row 3 of the graphics screen, and
        // the editor waits there for a key.
        waitingAfterMessage = machine.mode == DisplayMode::graphics && machine.cursor.row == 3 &&
                              machine.cursor.column == 1 && machine.keys.empty();
    });
    // This key answers the message; the wait then gives the editor time to draw its screen before
    // the script ends.
    scenario.host.type("z").wait(40);
    scenario.run();
    EXPECT_TRUE(waitingAfterMessage);
    EXPECT_FALSE(fs::exists("MAIN.PAL"));
    EXPECT_EQ(editor.paletteFileName, "MAIN.PAL");
    expectFirstScreen();
}

TEST(Startup, WithoutAMouseTheEditorStopsAfterDrawingItsScreen) {
    EditorScenario scenario;
    scenario.host.noMouse();
    EXPECT_EQ(scenario.run(), 1);
    EXPECT_EQ(machine.mode, DisplayMode::text);
    EXPECT_EQ(VisibleTextRows(), "ERROR: Mouse not installed.\n");
    // Leaving graphics mode does not clear the framebuffer, so pixel (258, 0), the corner of the
    // pressed PENCIL button, still proves the drawing after the switch to text.
    EXPECT_EQ(machine.framebuffer[0 * 320 + 258], 18) << "the editing screen was drawn";
}

TEST(Startup, FatalErrorPrintsTheNumberAndForSevenOutOfMemory) {
    const struct {
        int n;
        const char* text;
    } cases[] = {{53, "Error  53  occurred :\n"}, {7, "Error  7  occurred :\nout of memory\n"}};
    for (const auto& c : cases) {
        EditorScenario scenario;
        scenario.host.wait(5);
        // fatalError is run on its own under the host, without the editor, and its exit is turned
        // into the result of run().
        EXPECT_EQ(scenario.host.run([&] { fatalError(c.n); }), 1);
        EXPECT_EQ(VisibleTextRows(), c.text);
    }
}

TEST(Startup, QuitKeyEndsInTextModeWithExitCodeZero) {
    EditorScenario scenario;
    scenario.host.type("q");
    EXPECT_EQ(scenario.run(), 0);
    EXPECT_EQ(machine.mode, DisplayMode::text);
}

TEST(Startup, CloseButtonAndTerminationSignalsEndAsExitDoes) {
    for (const bool signal : {false, true}) {
        EditorScenario scenario;
        if (signal) {
            scenario.host.signal(SIGTERM);
        } else {
            scenario.host.closeWindow();
        }
        EXPECT_EQ(scenario.run(), 0) << "signal " << signal;
        EXPECT_EQ(machine.mode, DisplayMode::text);
    }
}

}  // namespace
