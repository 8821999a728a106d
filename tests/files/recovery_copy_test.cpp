// The recovery copy of unsaved work: where it lives and under what name, when it is written and
// removed, what happens when it cannot be written, and how the next start in the same folder
// offers back the copies of editors that are gone, or reports one that cannot be used.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <variant>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "files/dialogues/recovery_copy.h"
#include "files/formats/sprite_file_format.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/machine/unsaved_work_mark.h"
#include "platform/system/errors.h"
#include "platform/system/file_faults.h"
#include "platform/system/run_lock.h"
#include "platform/system/state_directory.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/child_run.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;

ScriptedHost& paintCell(ScriptedHost& host, int column, int row) {
    return host.moveTo(cellX(column), cellY(row)).press().release().moveTo(200, 100);
}

// The pixel of the current sprite in this editor's own copy, -1 without a copy.
int copiedPixel(int column, int row) {
    const auto copy = lastRunsCopy();
    if (!copy) return -1;
    const SpriteImage& sprite = copy->sprites[static_cast<std::size_t>(editor.currentSprite - 1)];
    return sprite.pixels[static_cast<std::size_t>(row * sprite.width + column)];
}

// A second start of the editor in the same folder with the same home, as the next run would be.
std::optional<int> startAgain(ScriptedHost& host) {
    ResetMachine();
    return host.run([] { startEditor(); });
}

bool offerShown() {
    return graphicsScreenText().find("Bring it back (y/n) ?") != std::string::npos;
}

// The notice of work without a copy, on its raised panel below the tool box.
bool noCopyNoticeShown() {
    return screenPixel(258, 182) == 15 && screenPixel(260, 185) == 7 &&
           textDrawnAt("NO COPY", 268, 183, 0);
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(RecoveryCopy, LivesInThePrivateStateFolderUnderTheNamesOfTheFolderAndTheEditor) {
    EditorScenario scenario;
    std::string copy, lock;
    mode_t copyMode = 0, lockMode = 0, folderMode = 0;
    paintCell(scenario.host, 1, 1).wait(20).then([&] {
        copy = recoveryCopyPath();
        lock = copy.substr(0, copy.size() - std::string(".recovery").size()) + ".lock";
        copyMode = modeOf(copy);
        lockMode = modeOf(lock);
        folderMode = modeOf(StateDirectory());
    });
    scenario.host.type("q").type("y");
    EXPECT_EQ(scenario.run(), 0);
    const std::string folder = scenario.directory.path().filename().string();
    const std::regex name(folder + "-[0-9a-f]{16}-" + std::to_string(::getpid()) +
                          "-[A-Za-z0-9]{6}\\.recovery");
    EXPECT_EQ(fs::path(copy).parent_path(), scenario.home.stateFolder());
    EXPECT_TRUE(std::regex_match(fs::path(copy).filename().string(), name)) << copy;
    EXPECT_EQ(copyMode, S_IFREG | 0600) << "the copy is the user's alone";
    EXPECT_EQ(lockMode, S_IFREG | 0600) << "the editor's lock stands beside it while it runs";
    EXPECT_EQ(folderMode, S_IFDIR | 0700);
    EXPECT_FALSE(fs::exists(copy)) << "a confirmed quit deletes the copy";
    EXPECT_FALSE(fs::exists(lock)) << "and the lock goes with the editor";

    const struct {
        const char* xdgStateHome;  // nullptr: not set
        fs::path expectedFolder;
    } cases[] = {
        {scenario.home.stateHome().c_str(), scenario.home.stateFolder()},
        {nullptr, scenario.home.home() / ".local/state/pixmint"},
        {"", scenario.home.home() / ".local/state/pixmint"},
        {"relative/state", scenario.home.home() / ".local/state/pixmint"},
    };
    const std::string stateHome = scenario.home.stateHome().string();
    for (const auto& c : cases) {
        if (c.xdgStateHome != nullptr) {
            ::setenv("XDG_STATE_HOME", std::string(c.xdgStateHome).c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        EXPECT_EQ(fs::path(recoveryCopyPath()).parent_path(), c.expectedFolder)
            << (c.xdgStateHome ? c.xdgStateHome : "unset");
    }
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    const std::string here = recoveryCopyPath();
    fs::create_directory("inner");
    fs::current_path("inner");
    EXPECT_NE(recoveryCopyPath(), here) << "another folder has copies of its own";
    fs::current_path("..");
    beginRecoveryCopies();
    EXPECT_NE(recoveryCopyPath(), here) << "another editor has a copy of its own";
}

// The times of the program's clock at which the recovery copy was written, from the rename of
// its temporary file into place.
class CopyTimes {
  public:
    CopyTimes() {
        SetFileCallHook([this](FileCall call) {
            if (call == FileCall::rename) times.push_back(ElapsedMilliseconds());
            return 0;
        });
    }
    ~CopyTimes() { SetFileCallHook(nullptr); }
    std::vector<std::int64_t> times;
};

// The copy follows the work at most every 10 s, and the host is asked to wake the program when
// the next copy is due, so that the last change is copied although nothing happens after it.
TEST(RecoveryCopy, TheFirstChangeIsCopiedAtOnceTheNextOnceTenSecondsHavePassed) {
    EditorScenario scenario;
    CopyTimes copies;
    std::set<std::string> namesAtStart;
    std::int64_t firstAt = -1, wakeAt = -1;
    int afterFirst = -1, at9900 = -1, at10000 = -1;
    scenario.host.wait(5).then([&] { namesAtStart = directoryNames(); });
    paintCell(scenario.host, 1, 1).wait(20).then([&] {
        afterFirst = copiedPixel(1, 1);
        firstAt = ElapsedMilliseconds();
    });
    paintCell(scenario.host, 2, 2).wait(20).then([&] { wakeAt = machine.wakeAt; });
    scenario.host.passTime(9900).wait(20).then([&] { at9900 = copiedPixel(2, 2); });
    scenario.host.passTime(100).wait(20).then([&] { at10000 = copiedPixel(2, 2); });
    scenario.run();
    EXPECT_EQ(afterFirst, 1) << "the first change is copied at once";
    ASSERT_EQ(copies.times.size(), 2u) << ::testing::PrintToString(copies.times);
    EXPECT_EQ(copies.times[0], firstAt) << "the clock stands still while nothing waits on it";
    EXPECT_EQ(wakeAt, firstAt + 10000) << "the host is asked to wake the program then";
    EXPECT_EQ(at9900, 0) << "not copied 9.9 s after the last copy";
    EXPECT_EQ(at10000, 1) << "copied at 10.0 s, though nothing happened since";
    EXPECT_EQ(copies.times[1], firstAt + 9900 + 100);
    EXPECT_EQ(directoryNames(), namesAtStart) << "nothing was written in the working folder";
}

// After a save or a load the gate of 10 s is open again: the first change after it is copied at
// once, however soon after the copy before it.
TEST(RecoveryCopy, TheFirstChangeAfterASaveOrALoadIsCopiedAtOnce) {
    const struct {
        const char* how;
        std::function<void(ScriptedHost&)> steps;
    } cases[] = {
        {"a save", [](ScriptedHost& h) { h.type("s").type("new").enter().type("y").type("z"); }},
        {"a load", [](ScriptedHost& h) { loadByKey(h, "other"); }},
        {"a palette load", [](ScriptedHost& h) { h.type("p").type("main").enter(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EditorScenario scenario;
        writeFile("OTHER.SPR", spriteRecord(12, 12, 0));
        CopyTimes copies;
        int copiedAfter = -1;
        paintCell(scenario.host, 1, 1).wait(20);
        c.steps(scenario.host);
        scenario.host.wait(20).passTime(500);
        paintCell(scenario.host, 3, 3).wait(20).then([&] { copiedAfter = copiedPixel(3, 3); });
        scenario.run();
        EXPECT_EQ(copiedAfter, 1);
        EXPECT_EQ(copies.times.size(), c.how == std::string("a save") ? 3u : 2u);
    }
}

TEST(RecoveryCopy, GoesWithASaveOrWhenUndoComesBackToTheSavedWork) {
    const struct {
        const char* how;
        std::function<void(ScriptedHost&)> steps;
    } cases[] = {
        {"save dialogue",
         [](ScriptedHost& h) { h.type("s").type("new").enter().type("y").type("z"); }},
        {"undo", [](ScriptedHost& h) { h.tapKey(44, 26, 12); }},
    };
    for (const auto& c : cases) {
        EditorScenario scenario;
        bool written = false;
        paintCell(scenario.host, 3, 3).wait(20).then([&] { written = lastRunsCopy().has_value(); });
        c.steps(scenario.host);
        scenario.host.wait(30);
        scenario.run();
        EXPECT_TRUE(written) << c.how;
        EXPECT_TRUE(recoveryCopyNames().empty()) << c.how;
    }
}

// The first run: sprite 2 of a loaded file edited, colour 40 changed, then SIGTERM.
struct KilledRun {
    EditorScenario scenario;
    RecoveredWork left;
    std::string copyPath;
    std::vector<std::uint8_t> copyBytes;
    KilledRun() {
        writeFile("THREE.SPR", joined({spriteRecord(12, 12, 5), spriteRecord(8, 4, 70),
                                       spriteRecord(20, 3, 100)}));
        loadByKey(scenario.host, "three");
        scenario.host.type(".");
        paintCell(scenario.host, 1, 2);
        scenario.host.click(285, 34, 2).click(130, 60).click(100, 141).wait(20);
        scenario.host.signal(SIGTERM);
        EXPECT_EQ(scenario.run(), 0);
        left = workInMemory();
        copyPath = recoveryCopyPath();
        copyBytes = readFile(copyPath);
    }
};

TEST(RecoveryCopy, TheNextStartShowsTheCopyAndWhereSaveWritesAndYBringsItBack) {
    KilledRun first;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const struct timespec written = {1700000000, 0};  // 22:13 on 2023-11-14, UTC
    const struct timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, first.copyPath.c_str(), times, 0), 0);
    ScriptedHost second;
    std::string offer;
    int firstPicturePixel = -1;
    second.wait(10).then([&] {
        offer = wordsOf(graphicsScreenText());
        firstPicturePixel = screenPixel(1, 81);
    });
    second.type("y").wait(30);
    RecoveredWork broughtBack;
    bool unsavedAfterwards = false, editingScreen = false;
    std::set<std::string> copiesAfterwards;
    std::string ownCopy;
    second.then([&] {
        broughtBack = workInMemory();
        unsavedAfterwards = second.unsavedWorkShown();
        editingScreen = menuBarShown();
        copiesAfterwards = recoveryCopyNames();
        ownCopy = fs::path(recoveryCopyPath()).filename();
    });
    // The write-back then finds sprite 2 changed against the file, and writes it.
    std::string question;
    second.type("s").wait(10).then([&] { question = wordsOf(graphicsScreenText()); });
    second.type("y").type("z").wait(30);
    startAgain(second);
    ::unsetenv("TZ");
    ::tzset();
    const std::string file = (first.scenario.directory.path() / "THREE.SPR").string();
    if (graphicsTextReadable()) {
        const std::string folder = first.scenario.directory.path().string();
        EXPECT_EQ(offer.find("Work that was not saved in this folder,"), 0u) << offer;
        EXPECT_NE(offer.find(folder + ","), std::string::npos) << offer;
        EXPECT_NE(offer.find("was last kept at 22:13 on 2023-11-14"), std::string::npos) << offer;
        EXPECT_NE(offer.find("3 sprites of THREE.SPR"), std::string::npos) << offer;
        EXPECT_NE(offer.find("palette file MAIN.PAL"), std::string::npos) << offer;
        EXPECT_NE(offer.find("SAVE writes the sprites to"), std::string::npos) << offer;
        EXPECT_NE(offer.find(file + "."), std::string::npos) << offer;
        EXPECT_NE(offer.find("Bring it back (y/n) ?"), std::string::npos) << offer;
        EXPECT_EQ(question.find("Sprite 2 was changed since last save."), 0u) << question;
        EXPECT_NE(question.find("The sprite file written is"), std::string::npos) << question;
        EXPECT_NE(question.find(file), std::string::npos) << question;
    }
    EXPECT_EQ(firstPicturePixel, 5) << "the first sprite is shown below the text";
    EXPECT_EQ(recoveryCopyBytes(broughtBack), recoveryCopyBytes(first.left));
    EXPECT_TRUE(unsavedAfterwards) << "what came back is unsaved work";
    EXPECT_TRUE(editingScreen);
    EXPECT_EQ(copiesAfterwards, std::set<std::string>{ownCopy})
        << "the copy became the new editor's own";
    EXPECT_EQ(editor.currentSprite, 2);
    EXPECT_EQ(editor.spriteWidth, 8);
    std::vector<std::uint8_t> edited = spriteRecord(8, 4, 70);
    edited[4 + 2 * 8 + 1] = 1;
    EXPECT_EQ(readFile("THREE.SPR"),
              joined({spriteRecord(12, 12, 5), edited, spriteRecord(20, 3, 100)}));
    EXPECT_TRUE(second.unsavedWorkShown()) << "the colour is still unsaved";
}

TEST(RecoveryCopy, NStartsWithoutItAndKeepsItForTheNextStart) {
    KilledRun first;
    ScriptedHost second;
    second.wait(10).type("n").wait(30);
    startAgain(second);
    EXPECT_EQ(editor.spriteCount, 0) << "the start-up's sprite";
    EXPECT_FALSE(editor.fileLoaded);
    EXPECT_FALSE(second.unsavedWorkShown());
    EXPECT_EQ(machine.colourRegisters[40], (Rgb6{63, 0, 0}));
    EXPECT_EQ(readFile(first.copyPath), first.copyBytes);
    ScriptedHost third;
    bool offered = false;
    third.wait(10).then([&] { offered = offerShown(); });
    startAgain(third);
    EXPECT_TRUE(offered);
}

// Two editors that are gone left a copy each: the newer is offered first, "n" goes on to the
// other, and "y" there brings that one back.
TEST(RecoveryCopy, EachGoneEditorsCopyIsOfferedNewestFirst) {
    KilledRun older;
    ScriptedHost second;
    paintCell(second.wait(10).type("n"), 4, 4).wait(20).signal(SIGTERM);
    startAgain(second);
    ScriptedHost third;
    std::string firstOffer, secondOffer;
    third.wait(10).then([&] { firstOffer = wordsOf(graphicsScreenText()); }).type("n").wait(10);
    third.then([&] { secondOffer = wordsOf(graphicsScreenText()); }).type("y").wait(30);
    startAgain(third);
    if (graphicsTextReadable()) {
        EXPECT_NE(firstOffer.find("1 sprite, in no file yet"), std::string::npos) << firstOffer;
        EXPECT_NE(firstOffer.find("SAVE asks for a file to write them to."), std::string::npos)
            << firstOffer;
        EXPECT_NE(secondOffer.find("3 sprites of THREE.SPR"), std::string::npos) << secondOffer;
    }
    EXPECT_EQ(recoveryCopyBytes(workInMemory()), recoveryCopyBytes(older.left));
    EXPECT_EQ(recoveryCopyNames().size(), 2u) << "the one answered with n stays";
}

TEST(RecoveryCopy, ACopyThatCannotBeUsedIsReportedInWordsAndLeftAlone) {
    using Damage = std::function<void(const std::string& path, std::vector<std::uint8_t>&)>;
    const auto replaceBy = [](std::function<void(const std::string&)> make) {
        return [make](const std::string& path, std::vector<std::uint8_t>&) {
            fs::remove(path);
            make(path);
        };
    };
    const struct {
        const char* damage;
        Damage apply;
        const char* words;
        bool needsRoot = false;
    } cases[] = {
        {"cut short", [](const auto&, auto& b) { b.resize(b.size() - 100); },
         "it ends 100 bytes early."},
        {"a byte changed", [](const auto&, auto& b) { b[200] ^= 0x40; },
         "its bytes are not those that were written."},
        {"not a copy", [](const auto&, auto& b) { b.assign(50, 'x'); },
         "it is not a recovery copy of pixmint."},
        {"a folder in its place", replaceBy([](const auto& p) { fs::create_directory(p); }),
         "it is a directory."},
        {"a FIFO in its place", replaceBy([](const auto& p) { ::mkfifo(p.c_str(), 0600); }),
         "it is a FIFO."},
        {"a link in its place",
         replaceBy([](const auto& p) { fs::create_symlink("/dev/zero", p); }), "it is a link."},
        {"made in another folder",
         [](const auto&, auto& b) {
             auto work = std::get<RecoveredWork>(parseRecoveryCopy(b));
             work.workingDirectory = "/elsewhere";
             b = recoveryCopyBytes(work);
         },
         "it was made in another folder, /elsewhere."},
        {"another user's",
         [](const std::string& path, auto& b) {
             writeFile(path, b);
             ASSERT_EQ(::chown(path.c_str(), nobodyUser, nobodyUser), 0);
         },
         "it belongs to another user (65534).", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        if (c.needsRoot && !canSwitchUsers()) continue;
        KilledRun first;
        const std::string path = first.copyPath;
        std::vector<std::uint8_t> bytes = first.copyBytes;
        c.apply(path, bytes);
        const bool regular = fs::is_regular_file(fs::symlink_status(path));
        if (regular) writeFile(path, bytes);
        const mode_t kind = modeOf(path) & S_IFMT;
        ScriptedHost second;
        std::string report;
        second.wait(10).then([&] { report = wordsOf(graphicsScreenText()); });
        second.type("y").wait(30);  // any key ends the report; this "y" brings nothing back
        startAgain(second);
        if (graphicsTextReadable()) {
            EXPECT_NE(report.find("but that copy cannot be used:"), std::string::npos) << report;
            EXPECT_NE(report.find(c.words), std::string::npos) << report;
            EXPECT_NE(report.find(path), std::string::npos) << report;
        }
        EXPECT_FALSE(offerShown());
        EXPECT_TRUE(menuBarShown());
        EXPECT_EQ(editor.spriteCount, 0);
        EXPECT_FALSE(second.unsavedWorkShown());
        EXPECT_EQ(modeOf(path) & S_IFMT, kind) << "left as it was";
        if (regular) {
            EXPECT_EQ(readFile(path), bytes) << "left as it was";
        }
    }
}

// An editor that still runs, as far as the next one can tell: the lock beside its copy is held.
struct RunningEditor {
    std::string copy;
    std::optional<RunLock> lock;
    explicit RunningEditor(const std::vector<std::uint8_t>& bytes) {
        beginRecoveryCopies();
        copy = recoveryCopyPath();
        MakeFolders(StateDirectory());
        writeFile(copy, bytes);
        lock = RunLock::make(copy.substr(0, copy.size() - 9) + ".lock");
    }
};

// The copy of an editor that runs in the same folder is neither offered nor touched by another:
// not at its start, not by its SAVE, not by its confirmed quit. Once that editor is gone, its
// copy is offered.
TEST(RecoveryCopy, TheCopyOfAnEditorThatRunsIsNeitherOfferedNorRemovedByAnother) {
    KilledRun earlier;
    fs::remove(earlier.copyPath);
    RunningEditor other(earlier.copyBytes);
    for (const char* ending : {"save", "quit"}) {
        SCOPED_TRACE(ending);
        ScriptedHost second;
        bool offered = true;
        std::set<std::string> copiesWhileEditing;
        second.wait(10).then([&] { offered = !menuBarShown(); });
        paintCell(second, 5, 5).wait(20).then([&] { copiesWhileEditing = recoveryCopyNames(); });
        if (std::string(ending) == "save") {
            second.type("s").type("mine").enter().type("y").type("z").wait(20);
        }
        second.type("q").type("y").wait(10);
        startAgain(second);
        EXPECT_FALSE(offered);
        EXPECT_EQ(copiesWhileEditing.size(), 2u) << "each editor has its own copy";
        EXPECT_EQ(readFile(other.copy), earlier.copyBytes);
        EXPECT_EQ(recoveryCopyNames(), std::set<std::string>{fs::path(other.copy).filename()});
    }
    other.lock.reset();
    ScriptedHost third;
    bool offered = false;
    third.wait(10).then([&] { offered = offerShown(); });
    startAgain(third);
    EXPECT_TRUE(offered) << "its editor is gone now";
}

// The lock files that gone editors left without a copy are removed at the next start; every
// other name of the state folder stays as it is.
TEST(RecoveryCopy, TheStartRemovesOnlyLocksOfGoneEditorsThatLeftNoCopy) {
    EditorScenario scenario;
    scenario.host.wait(5).type("q");
    scenario.run();
    // The name without the editor's part: "work-0123456789abcdef".
    const std::string own = fs::path(recoveryCopyPath()).filename().string();
    const std::string stem = own.substr(0, own.rfind('-', own.rfind('-') - 1));
    const fs::path folder = scenario.home.stateFolder();
    enum Kind { lockFile, heldLock, file, directory, link };
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } names[] = {
        {stem + "-4242-AAAAAA.lock", lockFile, true},
        {stem + "-4243-BBBBBB.lock", heldLock, false},
        {stem + "-4244-CCCCCC.lock", lockFile, false},  // beside its copy
        {stem + "-4244-CCCCCC.recovery", file, false},
        {stem + "-4245-DDDDDD.lock", directory, false},
        {stem + "-4246-EEEEEE.lock", link, false},
        {stem + "-0-FFFFFF.lock", lockFile, false},
        {stem + "-04247-GGGGGG.lock", lockFile, false},
        {stem + "-4248-HHHHH.lock", lockFile, false},
        {stem + "-4249-IIIIII.lock.old", lockFile, false},
        {"other-0123456789abcdef-4250-JJJJJJ.lock", lockFile, false},
        {"notes.txt", file, false},
    };
    std::vector<RunLock> held;
    MakeFolders(folder);
    for (const auto& n : names) {
        const std::string path = (folder / n.name).string();
        switch (n.kind) {
            case lockFile:
            case file:
                writeFile(path, {});
                break;
            case heldLock:
                held.push_back(RunLock::make(path));
                break;
            case directory:
                fs::create_directory(path);
                break;
            case link:
                fs::create_symlink("notes.txt", path);
                break;
        }
    }
    writeFile((folder / (stem + "-4244-CCCCCC.recovery")).string(), {1, 2, 3});
    ScriptedHost second;
    second.wait(10).type("z").wait(10);
    startAgain(second);
    for (const auto& n : names) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / n.name)), n.removed) << n.name;
    }
}

// Something in the way of the copy: the user is told at once, in the title and on the editing
// screen, and the copy is tried again every second until it can be written. The full disk is a
// small tmpfs under the state folder where one can be mounted (root), else a fault of the writes.
TEST(RecoveryCopy, ACopyThatCannotBeWrittenIsRetriedAndTheUserIsToldAtOnce) {
    std::optional<SmallTmpfs> disk;
    const struct {
        const char* what;
        std::function<void(const std::string& copy)> block;
        std::function<void(const std::string& copy)> unblock;
    } cases[] = {
        {"a FIFO at its name", [](const auto& p) { ::mkfifo(p.c_str(), 0600); },
         [](const auto& p) { fs::remove(p); }},
        {"a directory at its name", [](const auto& p) { fs::create_directory(p); },
         [](const auto& p) { fs::remove(p); }},
        {"a full disk",
         [&](const auto&) {
             if (disk->mounted()) {
                 disk->fill();
             } else {
                 SetFileCallHook(
                     [](FileCall call) { return call == FileCall::write ? ENOSPC : 0; });
             }
         },
         [&](const auto&) {
             SetFileCallHook(nullptr);
             fs::remove("STATE/filler");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorScenario scenario;
        disk.emplace("STATE", "64k");
        if (disk->mounted()) ::setenv("XDG_STATE_HOME", fs::absolute("STATE").c_str(), 1);
        UnsavedWork markAfter = UnsavedWork::none, markAgain = UnsavedWork::none;
        bool noticeAfter = false, noticeAgain = true, noticeAfterRedraw = false;
        int retriedBefore = -1, copiedAfter = -1;
        scenario.host.wait(5).then([&] {
            MakeFolders(StateDirectory());
            c.block(recoveryCopyPath());
        });
        paintCell(scenario.host, 1, 1).wait(20).then([&] {
            markAfter = scenario.host.unsavedWorkMark();
            noticeAfter = noCopyNoticeShown();
        });
        // A redraw of the editing screen, and the try a second later, with the way still blocked.
        scenario.host.type("i").wait(10).escape().wait(20).then(
            [&] { noticeAfterRedraw = noCopyNoticeShown(); });
        scenario.host.passTime(1000).wait(20).then([&] { c.unblock(recoveryCopyPath()); });
        scenario.host.passTime(990).wait(20).then([&] { retriedBefore = copiedPixel(1, 1); });
        scenario.host.passTime(10).wait(20).then([&] {
            copiedAfter = copiedPixel(1, 1);
            markAgain = scenario.host.unsavedWorkMark();
            noticeAgain = noCopyNoticeShown();
        });
        scenario.run();
        SetFileCallHook(nullptr);
        disk.reset();
        EXPECT_EQ(markAfter, UnsavedWork::uncopied) << "the title says so at once";
        EXPECT_TRUE(noticeAfter) << "and so does the editing screen";
        EXPECT_TRUE(noticeAfterRedraw) << "the notice stays through a redraw";
        EXPECT_EQ(retriedBefore, -1);
        EXPECT_EQ(copiedAfter, 1) << "tried again every second";
        EXPECT_EQ(markAgain, UnsavedWork::copied);
        EXPECT_FALSE(noticeAgain);
        bool stripEmpty = true;
        for (int y = 182; y <= 189; ++y) {
            for (int x = 258; x <= 319; ++x) stripEmpty = stripEmpty && screenPixel(x, y) == 0;
        }
        EXPECT_TRUE(stripEmpty) << "the strip is empty again";
    }
}

// SIGTERM when no copy can be written: the copy is tried all the same, and standard error says
// that the work could not be kept and why; the exit code says it too.
TEST(RecoveryCopy, ASignalWithNoCopyPossibleTriesAndSaysSoOnStandardError) {
    for (const bool possible : {false, true}) {
        EditorScenario scenario;
        scenario.host.wait(5).then([&] {
            MakeFolders(StateDirectory());
            fs::create_directory(recoveryCopyPath());
        });
        paintCell(scenario.host, 1, 1).wait(20).then([&] {
            if (possible) fs::remove(recoveryCopyPath());
        });
        scenario.host.signal(SIGTERM);
        testing::internal::CaptureStderr();
        const std::optional<int> code = scenario.run();
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string cause = "pixmint: ended by signal 15 (Terminated): ";
        if (possible) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(errors, cause + "the unsaved work is in the recovery copy " +
                                  recoveryCopyPath() + "\n");
            EXPECT_EQ(copiedPixel(1, 1), 1);
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(errors, cause + "the unsaved work could not be kept: cannot write " +
                                  recoveryCopyPath() + ": not a regular file (a directory)\n");
        }
    }
}

// The display gone while the editor waits anywhere, the question of a quit included: it ends
// without asking, the work in the copy, standard error saying where, and exit code 1.
TEST(RecoveryCopy, TheDisplayLostEndsWithoutAQuestionWithTheWorkInTheCopy) {
    const struct {
        const char* state;
        std::function<void(ScriptedHost&)> enter;
    } states[] = {
        {"idle", [](ScriptedHost& h) { h.wait(5); }},
        {"the FILE menu", [](ScriptedHost& h) { h.click(15, 195); }},
        {"the quit question", [](ScriptedHost& h) { h.type("q"); }},
        {"the save dialogue", [](ScriptedHost& h) { h.type("s"); }},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        EditorScenario scenario;
        paintCell(scenario.host, 1, 1).wait(20);
        paintCell(scenario.host, 2, 2).wait(20);
        s.enter(scenario.host);
        scenario.host.wait(10).loseDisplay();
        testing::internal::CaptureStderr();
        EXPECT_EQ(scenario.run(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "pixmint: the display was lost: the unsaved work is in the recovery copy " +
                      recoveryCopyPath() + "\n");
        EXPECT_EQ(copiedPixel(2, 2), 1);
    }
}

// The host's last chance, taken where the host must end the process at once (the display lost
// inside Xlib): a change newer than the copy is copied, and a second call does nothing.
TEST(RecoveryCopy, TheLastChanceOfTheHostCopiesAChangeNewerThanTheCopy) {
    EditorScenario scenario;
    int before = -1, after = -1;
    paintCell(scenario.host, 1, 1).wait(20);
    paintCell(scenario.host, 2, 2).wait(20).then([&] {
        before = copiedPixel(2, 2);
        testing::internal::CaptureStderr();
        TakeLastChance("the display was lost");
        TakeLastChance("the display was lost");
        after = copiedPixel(2, 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "pixmint: the display was lost: the unsaved work is in the recovery copy " +
                      recoveryCopyPath() + "\n");
    });
    scenario.run();
    EXPECT_EQ(before, 0) << "the second change waited for its copy";
    EXPECT_EQ(after, 1);
}

}  // namespace
