// Special files where the editor expects regular ones: a FIFO, a link to /dev/zero or
// /dev/urandom, a directory, and a 2 GB sparse file, as each data file, the options file, the
// start-up palette, the file LOAD and LOAD PALETTE read, and the file SAVE, the write-back, SAVE
// PALETTE and SAVE OPTIONS write. Each run answers within a second with its memory bounded (it
// runs in a child process under a limit), says in words why a file was refused, and leaves the
// special file where it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/files/write_operations.h"
#include "tests/support/child_run.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/special_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

mode_t typeOf(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The editor started, the steps done with a look at the screen after each, then "q"; in a child
// process of at most a second and 64 MB more memory than it started with.
struct EditorRun {
    ChildOutcome outcome;
    std::string words() const { return outcome.report; }
};

EditorRun runEditor(const std::vector<std::function<void(ScriptedHost&)>>& steps) {
    EditorRun run;
    run.outcome = runInChild(
        {.time = 1000ms, .extraAddressSpaceMegabytes = 256, .user = std::nullopt}, [steps] {
            ResetMachine();
            ScriptedHost host;
            std::string words;
            const auto look = [&words] { words += screenWords() + "\n"; };
            host.wait(5).then(look);
            for (const auto& step : steps) {
                step(host);
                host.then(look);
            }
            host.type("qy");  // "y" answers the question that unsaved work asks before quitting
            const std::optional<int> code = host.run([] { startEditor(); });
            words += screenWords() + "\n";
            return words + "exit " + (code ? std::to_string(*code) : "none") + "\n";
        });
    return run;
}

void expectBounded(const EditorRun& run) {
    EXPECT_TRUE(run.outcome.finished) << "no answer within " << run.outcome.took.count() << " ms";
    EXPECT_LT(run.outcome.memoryGrowthKilobytes, 64 * 1024) << "kilobytes more memory";
}

using Step = std::function<void(ScriptedHost&)>;

Step keys(const std::string& text) {
    return [text](ScriptedHost& host) { host.type(text); };
}

// The data files of the start-up as special files: the two memory images end the start-up with
// the data-files message, unless they are regular files (a sparse file whose first bytes are the
// right ones starts the editor); the options file and the start-up palette are reported in words
// and the start-up goes on.
TEST(SpecialFiles, AsDataFilesTheStartUpAnswersAtOnce) {
    const struct {
        const char* file;
        Special kind;
        bool starts;
        const char* words;  // on the screen, besides
    } cases[] = {
        {"scr13_3.bsv", Special::fifo, false, "can't find all data files"},
        {"scr13_3.bsv", Special::zeroDevice, false, "can't find all data files"},
        {"scr13_3.bsv", Special::largeSparse, true, ""},
        {"icons.bsv", Special::fifo, false, "can't find all data files"},
        {"icons.bsv", Special::zeroDevice, false, "can't find all data files"},
        {"icons.bsv", Special::directory, false, "can't find all data files"},
        {"icons.bsv", Special::largeSparse, true, ""},
        {"PIXMINT.CFG", Special::fifo, true, "not a regular file"},
        {"PIXMINT.CFG", Special::zeroDevice, true, "not a regular file"},
        {"PIXMINT.CFG", Special::directory, true, "not a regular file"},
        {"PIXMINT.CFG", Special::largeSparse, true, ""},
        {"MAIN.PAL", Special::fifo, true, "not a regular file"},
        {"MAIN.PAL", Special::randomDevice, true, "not a regular file"},
        {"MAIN.PAL", Special::largeSparse, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + specialName(c.kind));
        EditorScenario scenario;
        const std::vector<std::uint8_t> start =
            fs::exists(c.file) ? readFile(c.file) : std::vector<std::uint8_t>{};
        makeSpecial(c.kind, c.file, start);
        const mode_t type = typeOf(c.file);
        // A key for each report of the start-up, then a look at the editing screen.
        const EditorRun run = runEditor({keys("z"), keys("z")});
        expectBounded(run);
        EXPECT_NE(run.words().find(c.words), std::string::npos) << run.words();
        if (c.starts) {
            EXPECT_EQ(run.words().find("can't find all data files"), std::string::npos)
                << run.words();
        }
        // The data-files message ends the program with 1, an editor that started ends with 0.
        EXPECT_NE(run.words().find(c.starts ? "exit 0" : "exit 1"), std::string::npos)
            << run.words();
        EXPECT_EQ(typeOf(c.file), type) << "the file is where it was";
    }
}

// An options file its user may not read: the cause in words, the options off, the editor on.
TEST(SpecialFiles, AnOptionsFileThatMayNotBeReadIsReportedAndTheStartUpGoesOn) {
    if (!canSwitchUsers())
        GTEST_SKIP() << "needs root to run the editor as a user who may not read";
    EditorScenario scenario;
    ASSERT_EQ(::chmod(".", 0755), 0);
    writeFile("PIXMINT.CFG", {1, 0, 1, 0, 1, 0});
    ASSERT_EQ(::chmod("PIXMINT.CFG", 0), 0);
    const ChildOutcome outcome =
        runInChild({.time = 1000ms, .extraAddressSpaceMegabytes = 0, .user = nobodyUser}, [] {
            ResetMachine();
            ScriptedHost host;
            std::string words;
            host.wait(5).then([&words] { words = screenWords(); });
            host.type("z").type("q");
            const auto code = host.run([] { startEditor(); });
            return words + "\nexit " + (code ? std::to_string(*code) : "none") + " grid " +
                   std::to_string(editor.showGrid);
        });
    ASSERT_TRUE(outcome.userSwitched);
    EXPECT_TRUE(outcome.finished);
    EXPECT_NE(outcome.report.find("cannot open PIXMINT.CFG: Permission denied"), std::string::npos)
        << outcome.report;
    EXPECT_NE(outcome.report.find("All options start off."), std::string::npos);
    EXPECT_NE(outcome.report.find("exit 0 grid 0"), std::string::npos) << outcome.report;
    EXPECT_EQ(readFile("PIXMINT.CFG"), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
}

// The file a dialogue reads or writes as a special file: refused in words, the special file left
// where it was, the editor going on with what it had.
TEST(SpecialFiles, InTheFileDialoguesTheyAreRefusedInWordsAndKept) {
    const auto threeSprites = joined({spriteRecord(3, 3, 1), spriteRecord(2, 2, 9)});
    const struct {
        const char* what;
        const char* file;
        Special kind;
        std::vector<Step> steps;
        const char* words;
    } cases[] = {
        {"LOAD", "X.SPR", Special::fifo, {keys("lx\r"), keys("z")}, "not a regular file"},
        {"LOAD", "X.SPR", Special::zeroDevice, {keys("lx\r"), keys("z")}, "not a regular file"},
        {"LOAD", "X.SPR", Special::randomDevice, {keys("lx\r"), keys("z")}, "not a regular file"},
        {"LOAD", "X.SPR", Special::largeSparse, {keys("lx\r"), keys("z")}, "more than 20 sprites"},
        {"LOAD PALETTE", "X.PAL", Special::fifo, {keys("px\r"), keys("z")}, "not a regular file"},
        {"LOAD PALETTE",
         "X.PAL",
         Special::zeroDevice,
         {keys("px\r"), keys("z")},
         "not a regular file"},
        {"SAVE",
         "X.SPR",
         Special::fifo,
         {keys("sx\r"), keys("y"), keys("z")},
         "not a regular file"},
        {"SAVE",
         "X.SPR",
         Special::zeroDevice,
         {keys("sx\r"), keys("y"), keys("z")},
         "not a regular file"},
        {"SAVE appending",
         "X.SPR",
         Special::largeSparse,
         {keys("sx\r"), keys("n"), keys("y"), keys("z")},
         "longer than"},
        {"the write-back",
         "SHIP.SPR",
         Special::fifo,
         {keys("lship\r"), keys("z"), keys("c"), keys("s"), keys("z")},
         "not a regular file"},
        {"the write-back",
         "SHIP.SPR",
         Special::zeroDevice,
         {keys("lship\r"), keys("z"), keys("c"), keys("s"), keys("z")},
         "not a regular file"},
        {"the write-back",
         "SHIP.SPR",
         Special::largeSparse,
         {keys("lship\r"), keys("z"), keys("c"), keys("s"), keys("z")},
         "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " of " + c.file + " as " + specialName(c.kind));
        EditorScenario scenario;
        std::vector<Step> steps = c.steps;
        if (std::string(c.what) == "the write-back") {
            // Loaded as a regular file; the special file takes its place before SAVE.
            writeFile(c.file, threeSprites);
            const std::string name = c.file;
            const Special kind = c.kind;
            steps.insert(steps.begin() + 3, [name, kind, threeSprites](ScriptedHost& host) {
                host.then([=] { makeSpecial(kind, name, threeSprites); });
            });
        } else {
            makeSpecial(c.kind, c.file, {});
        }
        const EditorRun run = runEditor(steps);
        expectBounded(run);
        EXPECT_NE(run.words().find(c.words), std::string::npos) << run.words();
        EXPECT_EQ(run.words().find("does not exist"), std::string::npos) << run.words();
        EXPECT_NE(run.words().find("exit 0"), std::string::npos) << run.words();
        EXPECT_EQ(typeOf(c.file), c.kind == Special::fifo          ? S_IFIFO
                                  : c.kind == Special::largeSparse ? S_IFREG
                                                                   : S_IFLNK)
            << "the file is where it was";
    }
}

// SAVE PALETTE and SAVE OPTIONS onto a FIFO: the replacement of a whole file refuses a target
// that is not a regular file, as the readers do.
TEST(SpecialFiles, WholeFileReplacementsRefuseASpecialTarget) {
    for (const char* name : {"palette save", "options save"}) {
        SCOPED_TRACE(name);
        EditorScenario scenario;
        const WriteOperation& operation = writeOperation(name);
        std::vector<Step> steps(operation.prepare.begin(), operation.prepare.end());
        const std::string file = operation.file;
        steps.push_back([file](ScriptedHost& host) {
            host.then([file] { makeSpecial(Special::fifo, file, {}); });
        });
        for (const ScriptStep& step : operation.steps) steps.push_back(step);
        steps.push_back(keys("z"));
        const EditorRun run = runEditor(steps);
        expectBounded(run);
        EXPECT_NE(run.words().find("not a regular file"), std::string::npos) << run.words();
        EXPECT_NE(run.words().find(operation.notDone), std::string::npos) << run.words();
        EXPECT_EQ(typeOf(file), S_IFIFO);
    }
}

}  // namespace
