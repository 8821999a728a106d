// What counts as unsaved work, and every way to end the editor with and without it: EXIT, "q",
// the close button and the termination signals, in every state the editor can be in.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <variant>

#include "editor/core/editor.h"
#include "files/dialogues/recovery_copy.h"
#include "files/formats/sprite_file_format.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;

using Steps = std::function<void(ScriptedHost&)>;

// Cell (2, 2) of sprite 1 in colour 1, then the pointer off the grid.
ScriptedHost& paintACell(ScriptedHost& host) {
    return host.moveTo(cellX(2), cellY(2)).press().release().moveTo(200, 100);
}

// Register 40 (pure red at the start) gets green 63 in the colour editor, taken with OK.
ScriptedHost& editColour40(ScriptedHost& host) {
    return host.click(285, 34, 2).click(130, 60).click(100, 141);
}

// Opens the FILE menu and presses on EXIT. The items are 8 pixels apart and this one is row 3
// counted from 0, so the press lands at y = 153 + 4 + 24 + 2 = 183.
ScriptedHost& chooseExit(ScriptedHost& host) {
    return host.click(15, 195).moveTo(20, 153 + 4 + 8 * 3 + 2).press().release();
}

// The mode is tested first, so the graphics screen's text is read only when that screen is up. The
// question may stand anywhere in the text, since what has changed is named before it.
bool quitQuestionShown() {
    return machine.mode == DisplayMode::graphics &&
           graphicsScreenText().find("Quit without saving (y/n) ?") != std::string::npos;
}

// These signs together tell the editing screen from a dialogue, which can be in the graphics mode
// too: the write-back dialogue, for one, shows the text cursor and has the mouse counter at -1.
bool editingScreenShown() {
    return machine.mode == DisplayMode::graphics && menuBarShown() &&
           machine.mouse.hideCounter == 0 && !machine.cursor.shown;
}

// A free slot has a negative descriptor, so a single file left open by a cancelled dialogue makes
// this false.
bool noFileOpen() {
    return std::ranges::all_of(machine.files, [](const OpenFile& f) { return f.descriptor < 0; });
}

// A look at the work at one moment of the script, to compare with the sprites after a cancelled
// command or with the recovery copy. now() has to be called from a then() step: called while the
// script is still being written, it would see the machine before the steps have run.
struct Work {
    SpriteTable sprites;
    int spriteCount = 0;
    std::array<Rgb6, 256> colours{};
    static Work now() { return {spriteTable, editor.spriteCount, machine.colourRegisters}; }
    // The count, the sizes and the used pixels decide. Bytes past usedPixelBytes are left out,
    // because they are no part of the picture and may differ between equal sprites.
    bool sameSprites(const SpriteTable& other, int count) const {
        if (count != spriteCount) return false;
        // The count can be 0 while sprite 1 is being drawn, as after a start without a file.
        // max(count, 1) still compares sprite 1 then; with a count of 3 the loop compares sprites
        // 1 to 3.
        for (int n = 1; n <= std::max(count, 1); ++n) {
            const SpriteImage &a = sprites[n], &b = other[n];
            if (a.width != b.width || a.height != b.height ||
                !std::equal(a.pixels.begin(), a.pixels.begin() + usedPixelBytes(a),
                            b.pixels.begin()))
                return false;
        }
        return true;
    }
};

// Each case has an editor of its own, and the mark is read after the script has been played. Many
// edits appear twice, once kept and once undone, cancelled or saved, so a mark that only
// remembered that something had been edited would fail.
TEST(UnsavedWork, TheTitleMarkFollowsWhetherTheWorkDiffersFromItsFiles) {
    const auto undo = [](ScriptedHost& h) { h.tapKey(44, 26, 12); };
    const struct {
        const char* what;
        Steps steps;
        bool unsaved;
    } cases[] = {
        {"nothing done", [](ScriptedHost& h) { h.wait(5); }, false},
        {"a painted cell", [](ScriptedHost& h) { paintACell(h); }, true},
        {"a painted cell undone",
         [&](ScriptedHost& h) {
             paintACell(h);
             undo(h);
         },
         false},
        {"NEW of the start-up sprite", [](ScriptedHost& h) { h.type("n"); }, false},
        {"a colour taken with OK", [](ScriptedHost& h) { editColour40(h); }, true},
        {"a colour editor cancelled",
         [](ScriptedHost& h) { h.click(285, 34, 2).click(130, 60).click(160, 141); }, false},
        {"a new size",
         [](ScriptedHost& h) { h.click(40, 195).click(50, 151).click(80, 50).click(100, 141); },
         true},
        {"a LOAD", [](ScriptedHost& h) { loadByKey(h, "three"); }, false},
        {"a LOAD then an edit",
         [](ScriptedHost& h) {
             loadByKey(h, "three");
             // "." goes on to sprite 2 and "c" fills it with colour 1. Its pixels in the file are
             // 9, 10 and 11, so all three now differ.
             h.type(".c");
         },
         true},
        {"an edit written back with y",
         [](ScriptedHost& h) {
             loadByKey(h, "three");
             // Only sprite 2 differs from the file, so a single "y" answers the write-back and "z"
             // passes its key prompt.
             h.type(".cs").type("y").type("z");
         },
         false},
        {"an edit kept out of the file with n",
         [](ScriptedHost& h) {
             loadByKey(h, "three");
             // The dialogue runs to its end here too, but the file keeps the old sprite 2, so the
             // work still differs from it.
             h.type(".cs").type("n").type("z");
         },
         true},
        {"a sprite saved into a new file",
         [](ScriptedHost& h) {
             paintACell(h);
             h.type("s").type("new").enter().type("y").type("z");
         },
         false},
        {"a sprite the save dialogue did not write",
         [](ScriptedHost& h) {
             paintACell(h);
             h.type("s").type("new").enter().type("n").type("z");
         },
         true},
        {"a colour then SAVE PALETTE",
         [](ScriptedHost& h) {
             editColour40(h);
             // SAVE PALETTE is row 6 counted from 0: y = 129 + 2 + 48 + 3 = 182. No file has the
             // name "mine" yet, so Enter saves without the overwrite question that "main" would
             // bring.
             h.click(45, 195).moveTo(60, 129 + 2 + 6 * 8 + 3).press().release();
             h.type("mine").enter();
         },
         false},
        {"a colour then LOAD PALETTE",
         [](ScriptedHost& h) { editColour40(h).type("p").type("main").enter(); }, false},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        writeFile("THREE.SPR",
                  joined({spriteRecord(2, 2, 5), spriteRecord(3, 1, 9), spriteRecord(1, 1, 4)}));
        // This only adds steps to the script; nothing is played before run().
        c.steps(scenario.host);
        scenario.host.wait(30);
        scenario.run();
        EXPECT_EQ(scenario.host.unsavedWorkShown(), c.unsaved) << c.what;
    }
}

// The first letters of a name choose its test: names starting with "SIG" go to the test of the
// signals, the others to the test of the question. A new entry has to be named accordingly.
const struct {
    const char* name;
    Steps end;
} waysToEnd[] = {
    {"EXIT", chooseExit},
    {"q", [](ScriptedHost& h) { h.type("q"); }},
    {"the close button", [](ScriptedHost& h) { h.closeWindow(); }},
    {"SIGTERM", [](ScriptedHost& h) { h.signal(SIGTERM); }},
    {"SIGINT", [](ScriptedHost& h) { h.signal(SIGINT); }},
    {"SIGHUP", [](ScriptedHost& h) { h.signal(SIGHUP); }},
};

// The script holds no answer to a question. If one were asked, the editor would still be waiting
// when the script ran out, and run() would give no code instead of 0.
TEST(UnsavedWork, WithoutUnsavedWorkEveryWayToEndEndsAtOnce) {
    for (const auto& way : waysToEnd) {
        EditorScenario scenario;
        paintACell(scenario.host).tapKey(44, 26, 12);  // and undone: nothing unsaved
        scenario.host.wait(20);
        way.end(scenario.host);
        EXPECT_EQ(scenario.run(), 0) << way.name;
        EXPECT_EQ(machine.mode, DisplayMode::text) << way.name;
        EXPECT_TRUE(recoveryCopyNames().empty()) << way.name << " left a recovery copy";
    }
}

TEST(UnsavedWork, ExitQAndTheCloseButtonAskFirstAndYQuits) {
    for (const auto& way : waysToEnd) {
        if (std::string_view(way.name).starts_with("SIG")) continue;
        // Escape counts as no. In "\rxN" the Return and the x must leave the question standing,
        // and the capital N then answers it.
        const struct {
            const char* keys;
            bool quits;
        } answers[] = {{"y", true}, {"Y", true}, {"n", false}, {"\x1b", false}, {"\rxN", false}};
        for (const auto& answer : answers) {
            EditorScenario scenario;
            paintACell(scenario.host).wait(20);
            way.end(scenario.host);
            bool asked = false;
            std::string question;
            // Looked at before the answer is typed, because the answer takes the question off the
            // screen.
            scenario.host.then([&] {
                asked = quitQuestionShown();
                question = graphicsScreenText();
            });
            scenario.host.type(answer.keys).wait(30);
            Work before;
            if (!answer.quits) scenario.host.then([&] { before = Work::now(); });
            const std::optional<int> code = scenario.run();
            SCOPED_TRACE(std::string(way.name) + " answered " + answer.keys);
            EXPECT_TRUE(asked);
            if (graphicsTextReadable()) {
                // Only a cell was painted, so the text has to begin with the sprites (position 0)
                // and must not name the colours.
                EXPECT_EQ(question.find("Sprites changed since last save."), 0u) << question;
                EXPECT_EQ(question.find("Colors changed"), std::string::npos);
            }
            if (answer.quits) {
                EXPECT_EQ(code, 0);
                EXPECT_TRUE(recoveryCopyNames().empty()) << "a confirmed quit deletes it";
            } else {
                // run() gives no value when the script is over and the editor has not ended.
                EXPECT_EQ(code, std::nullopt) << "the editor goes on";
                EXPECT_TRUE(editingScreenShown());
                // Pixels are stored row by row, so cell (2, 2) of the 12 wide sprite is byte 2 *
                // 12 + 2 = 26.
                EXPECT_EQ(spriteTable[1].pixels[2 * 12 + 2], 1) << "the work is still there";
                EXPECT_TRUE(scenario.host.unsavedWorkShown());
            }
        }
    }
}

// Both kinds of work are made, a cell and a colour, and looked at just ahead of the signal, so the
// copy can be held against the last state the editor had.
TEST(UnsavedWork, SignalsEndWithoutAQuestionAndLeaveTheWorkInTheRecoveryCopy) {
    for (const auto& way : waysToEnd) {
        if (!std::string_view(way.name).starts_with("SIG")) continue;
        EditorScenario scenario;
        paintACell(scenario.host);
        editColour40(scenario.host).wait(20);
        Work before;
        scenario.host.then([&] { before = Work::now(); });
        way.end(scenario.host);
        EXPECT_EQ(scenario.run(), 0) << way.name;
        const auto copy = lastRunsCopy();
        // This has to stop the test, since the lines below read through copy.
        ASSERT_TRUE(copy.has_value()) << way.name;
        EXPECT_EQ(copy->colours, before.colours) << way.name;
        EXPECT_EQ(copy->sprites.size(), 1u);
        EXPECT_EQ(spriteRecordBytes(copy->sprites[0]), spriteRecordBytes(before.sprites[1]));
    }
}

// Each kind of state the editor can be in when the close button or a signal comes: the steps
// that lead there from the editing screen, after unsaved work was made and looked at.
struct StateOfTheEditor {
    const char* state;
    Steps prepare;  // before the work is looked at
    // Has to stop inside the state, with the button held or the question unanswered, because the
    // close or the signal is the very next step.
    Steps enter;
};
const StateOfTheEditor statesOfTheEditor[] = {
    {"idle", {}, [](ScriptedHost& h) { h.wait(5); }},
    {"the FILE menu", {}, [](ScriptedHost& h) { h.click(15, 195); }},
    {"a LINE drag",
     [](ScriptedHost& h) {
         // With SHOW SOLIDS the drag draws the line into the sprite as it goes.
         h.click(150, 195).moveTo(160, 153 + 4 + 8 + 2).press().release().wait(20);
         // The tools are 14 pixels apart: LINE is row 1 at y = 14 + 5 = 19, as SELECT AREA below
         // is row 4 at 61.
         h.click(265, 19);
     },
     [](ScriptedHost& h) {
         // The button stays down. The second move gives the line another end, so the cells of more
         // than one drawn line have to be taken back.
         h.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(8), cellY(8)).moveTo(cellX(9), cellY(3));
     }},
    {"a paste",
     [](ScriptedHost& h) {
         h.click(265, 14 * 4 + 5);  // SELECT AREA
         h.moveTo(cellX(0), cellY(0)).press().moveTo(cellX(3), cellY(3)).release();
         // The copy is made during the preparation, so that only the paste itself is under way
         // when the end comes.
         h.click(105, 195).click(115, 166);  // EDIT, COPY
     },
     [](ScriptedHost& h) {
         h.click(105, 195).click(115, 158);  // EDIT, PASTE
         // The picture follows the pointer but no button is pressed, so nothing has been put down
         // yet.
         h.moveTo(cellX(6), cellY(6)).moveTo(cellX(7), cellY(5));
     }},
    {"the colour editor", {}, [](ScriptedHost& h) { h.click(285, 34, 2).click(98, 70); }},
    {"a colour ramp's first end", {}, [](ScriptedHost& h) { h.moveTo(200, 100).type("g"); }},
    {"a colour ramp's last end",
     {},
     [](ScriptedHost& h) { h.moveTo(200, 100).type("g").click(286, 3); }},
    {"INFO", {}, [](ScriptedHost& h) { h.click(290, 174); }},
    {"SET SPRITE SIZE",
     {},
     [](ScriptedHost& h) { h.click(40, 195).click(50, 151).click(74 + 30, 44 + 5); }},
    {"TEST SPRITE", {}, [](ScriptedHost& h) { h.type("t"); }},
    {"the LOAD prompt", {}, [](ScriptedHost& h) { h.type("l").type("thr"); }},
    {"the save dialogue's question", {}, [](ScriptedHost& h) { h.type("s").type("new").enter(); }},
    {"the LOAD PALETTE prompt", {}, [](ScriptedHost& h) { h.type("p").type("ma"); }},
    {"SAVE PALETTE's overwrite question",
     {},
     [](ScriptedHost& h) {
         h.click(45, 195).moveTo(60, 129 + 2 + 6 * 8 + 3).press().release();
         // MAIN.PAL exists, so Enter brings the overwrite question, which is left unanswered.
         h.type("main").enter();
     }},
    {"the colour change prompt", {}, [](ScriptedHost& h) { h.type("x").type("1").enter(); }},
    {"the write-back's question",
     [](ScriptedHost& h) {
         // Loading replaces the sprites, so it has to come before the look at the work; otherwise
         // the loaded sprites would pass for a change that the cancelled command had left behind.
         loadByKey(h, "three");
         paintACell(h);
     },
     [](ScriptedHost& h) { h.type("s"); }},
    {"the quit question", {}, [](ScriptedHost& h) { h.type("q"); }},
};

// Unsaved work (a colour and a cell), the state's preparation, a look at the work, then the state.
void scriptIntoTheState(ScriptedHost& host, const StateOfTheEditor& s, Work& before) {
    // Sprite 1 is 12 x 12 so that paintACell finds its cell (2, 2) after a LOAD as well; a 2 x 2
    // sprite has only columns and rows 0 and 1.
    writeFile("THREE.SPR", joined({spriteRecord(12, 12, 5), spriteRecord(3, 1, 9)}));
    editColour40(host);
    paintACell(host);
    if (s.prepare) s.prepare(host);
    // The place of this step matters: what prepare did belongs to the work to be kept, what enter
    // does is the unfinished command to be taken back.
    host.wait(20).then([&] { before = Work::now(); });
    s.enter(host);
    host.wait(10);
}

TEST(UnsavedWork, TheCloseButtonInAnyStateCancelsTheCommandAndAsksOnTheEditingScreen) {
    for (const auto& s : statesOfTheEditor) {
        EditorScenario scenario;
        const auto mainPalette = readFile("MAIN.PAL");
        Work before;
        scriptIntoTheState(scenario.host, s, before);
        // The release lets go of the button that the LINE drag still holds, so that the later
        // clicks start from a button that is up.
        scenario.host.closeWindow().release();
        bool asked = false, cancelled = false, registersBack = false;
        // Looked at while the question is still up: the command has to be cancelled before the
        // editor asks, not after the answer.
        scenario.host.then([&] {
            asked = quitQuestionShown();
            cancelled = before.sameSprites(spriteTable, editor.spriteCount);
            registersBack = machine.colourRegisters == before.colours;
        });
        // One "n" has to be enough, also in the last state, where the quit question was already up
        // when the button was clicked.
        scenario.host.type("n").wait(30);
        bool back = false, filesClosed = false;
        scenario.host.then([&] {
            back = editingScreenShown();
            filesClosed = noFileOpen();
        });
        // The editor goes on: a cell painted afterwards is painted.
        scenario.host.click(265, 5).moveTo(cellX(0), cellY(0)).press().release().wait(20);
        SCOPED_TRACE(s.state);
        EXPECT_EQ(scenario.run(), std::nullopt) << "the editor went on";
        EXPECT_TRUE(asked);
        EXPECT_TRUE(cancelled) << "the sprites are as before the command";
        EXPECT_TRUE(registersBack) << "the colours are as before the command";
        EXPECT_TRUE(back) << "the editing screen came back after n";
        EXPECT_TRUE(filesClosed);
        EXPECT_EQ(spriteTable[editor.currentSprite].pixels[0], 1);
        EXPECT_EQ(readFile("MAIN.PAL"), mainPalette);
        // The save dialogue had been given the name "new" but no answer, so the file must not have
        // been made.
        EXPECT_FALSE(fs::exists("NEW.SPR"));
    }
}

// A line half drawn or a colour not yet taken with OK must not get into the copy. The check uses
// the same states as the close button, but no answer or release follows the signal.
TEST(UnsavedWork, ASignalInAnyStateEndsWithTheWorkAsBeforeTheCommandInTheCopy) {
    for (const auto& s : statesOfTheEditor) {
        EditorScenario scenario;
        Work before;
        scriptIntoTheState(scenario.host, s, before);
        scenario.host.signal(SIGTERM);
        SCOPED_TRACE(s.state);
        EXPECT_EQ(scenario.run(), 0);
        const auto copy = lastRunsCopy();
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->colours, before.colours);
        // The copy's list starts at 0 and the sprite table at 1, so sprites[0] goes into slot 1.
        // In this form sameSprites can compare them.
        SpriteTable copied;
        for (std::size_t i = 0; i < copy->sprites.size(); ++i)
            copied[static_cast<int>(i) + 1] = copy->sprites[i];
        // The copy's own spriteCount is passed, not the length of its list: the list can hold the
        // one drawn sprite while the count is 0.
        EXPECT_TRUE(before.sameSprites(copied, copy->spriteCount));
    }
}

// A pencil stroke differs from a LINE drag: its cells are work already done, so the close keeps
// them. Cells (1, 1) and (2, 1) are bytes 13 and 14.
TEST(UnsavedWork, APencilStrokeCutShortKeepsTheCellsItPainted) {
    EditorScenario scenario;
    scenario.host.moveTo(cellX(1), cellY(1)).press().moveTo(cellX(2), cellY(1)).closeWindow();
    scenario.host.release().type("n").wait(20);
    EXPECT_EQ(scenario.run(), std::nullopt);
    EXPECT_EQ(spriteTable[1].pixels[1 * 12 + 1], 1);
    EXPECT_EQ(spriteTable[1].pixels[1 * 12 + 2], 1);
}

TEST(UnsavedWork, AWriteBackCutShortCountsWhatItWroteAsSaved) {
    EditorScenario scenario;
    writeFile("TWO.SPR", joined({spriteRecord(12, 12, 5), spriteRecord(12, 12, 50)}));
    loadByKey(scenario.host, "two");
    scenario.host.type("c.c");  // both sprites filled with colour 1
    // "y" and "z" deal with sprite 1, so the close comes at the question about sprite 2. The "n"
    // then answers the quit question.
    scenario.host.type("s").type("y").type("z").wait(20).closeWindow().type("n").wait(20);
    // Sprite 1 is in the file now; undoing the fill of sprite 2 leaves nothing unsaved.
    scenario.host.tapKey(44, 26, 12).wait(30);
    EXPECT_EQ(scenario.run(), std::nullopt);
    std::vector<std::uint8_t> filled = {12, 0, 12, 0};
    // Four bytes of size and 12 * 12 = 144 pixels of colour 1 make the record of 148 bytes
    // expected for sprite 1.
    filled.resize(4 + 144, 1);
    EXPECT_EQ(readFile("TWO.SPR"), joined({filled, spriteRecord(12, 12, 50)}));
    EXPECT_FALSE(scenario.host.unsavedWorkShown());
}

}  // namespace
