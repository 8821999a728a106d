// The recovery copy of unsaved work: where it lives, when it is written and removed, and how the
// next start in the same folder offers it back, or reports it when it cannot be used.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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
#include "platform/system/errors.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;

ScriptedHost& paintCell(ScriptedHost& host, int column, int row) {
    return host.moveTo(cellX(column), cellY(row)).press().release().moveTo(200, 100);
}

std::optional<RecoveredWork> recoveryCopy() {
    const auto found = readRecoveryCopy();
    if (!found || !std::holds_alternative<RecoveredWork>(*found)) return std::nullopt;
    return std::get<RecoveredWork>(*found);
}

int copiedPixel(int column, int row) {
    const auto copy = recoveryCopy();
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

TEST(RecoveryCopy, LivesInTheStateFolderNamedAfterTheWorkingFolder) {
    ScratchHome home;
    TempDirectory folder;
    const std::string name = folder.path().filename().string();
    const std::regex copyName(name + "-[0-9a-f]{16}\\.recovery");
    const struct {
        const char* xdgStateHome;  // nullptr: not set
        fs::path expectedFolder;
    } cases[] = {
        {home.stateHome().c_str(), home.stateHome() / "pixmint"},
        {nullptr, home.home() / ".local/state/pixmint"},
        {"", home.home() / ".local/state/pixmint"},
        {"relative/state", home.home() / ".local/state/pixmint"},
    };
    const std::string stateHome = home.stateHome().string();
    for (const auto& c : cases) {
        if (c.xdgStateHome != nullptr) {
            ::setenv("XDG_STATE_HOME", std::string(c.xdgStateHome).c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        const fs::path path = recoveryCopyPath();
        EXPECT_EQ(path.parent_path(), c.expectedFolder)
            << (c.xdgStateHome ? c.xdgStateHome : "unset");
        EXPECT_TRUE(std::regex_match(path.filename().string(), copyName)) << path;
    }
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    const std::string here = recoveryCopyPath();
    fs::create_directory("inner");
    fs::current_path("inner");
    EXPECT_NE(recoveryCopyPath(), here) << "another folder has a copy of its own";
    fs::current_path("..");
    ::unsetenv("HOME");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_THROW(recoveryCopyPath(), PlatformError) << "no home, no state folder";
}

TEST(RecoveryCopy, IsWrittenAtTheFirstChangeThenAtMostEvery10SecondsOutsideTheFolder) {
    EditorScenario scenario;
    std::set<std::string> namesAtStart;
    scenario.host.wait(5).then([&] { namesAtStart = directoryNames(); });
    int afterFirst = -1, secondBefore10s = -1, secondAfter10s = -1;
    std::int64_t wakeAt = -1, now = 0;
    paintCell(scenario.host, 1, 1).wait(20).then([&] { afterFirst = copiedPixel(1, 1); });
    paintCell(scenario.host, 2, 2).wait(20).then([&] {
        secondBefore10s = copiedPixel(2, 2);
        wakeAt = machine.wakeAt;
    });
    scenario.host.passTime(5000).wait(20).then([&] { now = ElapsedMilliseconds(); });
    scenario.host.passTime(5000).wait(20).then([&] { secondAfter10s = copiedPixel(2, 2); });
    scenario.run();
    EXPECT_EQ(afterFirst, 1) << "the first change is copied at once";
    EXPECT_EQ(secondBefore10s, 0) << "the next one waits";
    EXPECT_GT(wakeAt, 0) << "the host was asked to wake the program when the copy is due";
    EXPECT_GT(wakeAt, now - 5000);
    EXPECT_EQ(secondAfter10s, 1) << "copied once 10 s had passed, though nothing happened since";
    EXPECT_EQ(directoryNames(), namesAtStart) << "nothing was written in the working folder";
    struct stat info {};
    ASSERT_EQ(::stat(scenario.home.stateFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the state folder is the user's alone";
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
        paintCell(scenario.host, 3, 3).wait(20).then([&] { written = recoveryCopy().has_value(); });
        c.steps(scenario.host);
        scenario.host.wait(30);
        scenario.run();
        EXPECT_TRUE(written) << c.how;
        EXPECT_FALSE(readRecoveryCopy().has_value()) << c.how;
    }
}

// The first run: sprite 2 of a loaded file edited, colour 40 changed, then SIGTERM.
struct KilledRun {
    EditorScenario scenario;
    RecoveredWork left;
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
        copyBytes = readFile(recoveryCopyPath());
    }
};

TEST(RecoveryCopy, TheNextStartShowsWhatItHoldsAndYBringsItBackByteForByte) {
    KilledRun first;
    ScriptedHost second;
    std::string offer;
    int firstPicturePixel = -1;
    second.wait(10).then([&] {
        offer = graphicsScreenText();
        firstPicturePixel = screenPixel(1, 57);
    });
    second.type("y").wait(30);
    RecoveredWork broughtBack;
    bool unsavedAfterwards = false, editingScreen = false;
    second.then([&] {
        broughtBack = workInMemory();
        unsavedAfterwards = second.unsavedWorkShown();
        editingScreen = menuBarShown();
    });
    // The write-back then finds sprite 2 changed against the file, and writes it.
    std::string question;
    second.type("s").wait(10).then([&] { question = graphicsScreenText(); });
    second.type("y").type("z").wait(30);
    startAgain(second);
    if (graphicsTextReadable()) {
        EXPECT_NE(offer.find("Work that was not saved in this folder"), std::string::npos) << offer;
        EXPECT_NE(offer.find("3 sprites of THREE.SPR"), std::string::npos) << offer;
        EXPECT_NE(offer.find("palette file MAIN.PAL"), std::string::npos) << offer;
        EXPECT_NE(offer.find("Bring it back (y/n) ?"), std::string::npos) << offer;
        EXPECT_EQ(question.find("Sprite 2 was changed since last save."), 0u) << question;
    }
    EXPECT_EQ(firstPicturePixel, 5) << "the first sprite is shown, its top-left pixel at (1, 57)";
    EXPECT_EQ(recoveryCopyBytes(broughtBack), recoveryCopyBytes(first.left));
    EXPECT_TRUE(unsavedAfterwards) << "what came back is unsaved work";
    EXPECT_TRUE(editingScreen);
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
    EXPECT_EQ(readFile(recoveryCopyPath()), first.copyBytes);
    ScriptedHost third;
    bool offered = false;
    third.wait(10).then([&] { offered = offerShown(); });
    startAgain(third);
    EXPECT_TRUE(offered);
}

TEST(RecoveryCopy, ACopyThatCannotBeUsedIsReportedInWordsAndLeftAlone) {
    using Damage = std::function<void(const std::string& path, std::vector<std::uint8_t>&)>;
    const struct {
        const char* damage;
        Damage apply;
        const char* words;
    } cases[] = {
        {"cut short", [](const auto&, auto& b) { b.resize(b.size() - 100); },
         "it ends 100 bytes early."},
        {"a byte changed", [](const auto&, auto& b) { b[200] ^= 0x40; },
         "its bytes are not those that were written."},
        {"not a copy", [](const auto&, auto& b) { b.assign(50, 'x'); },
         "it is not a recovery copy of pixmint."},
        {"a folder in its place",
         [](const std::string& path, auto&) {
             fs::remove(path);
             fs::create_directory(path);
         },
         "File error: "},
        {"made in another folder",
         [](const auto&, auto& b) {
             auto work = std::get<RecoveredWork>(parseRecoveryCopy(b));
             work.workingDirectory = "/elsewhere";
             b = recoveryCopyBytes(work);
         },
         "it was made in another folder, /elsewhere."},
    };
    for (const auto& c : cases) {
        KilledRun first;
        const std::string path = recoveryCopyPath();
        std::vector<std::uint8_t> bytes = first.copyBytes;
        c.apply(path, bytes);
        if (!fs::is_directory(path)) writeFile(path, bytes);
        ScriptedHost second;
        std::string report;
        second.wait(10).then([&] { report = graphicsScreenText(); });
        second.type("y").wait(30);  // any key ends the report; this "y" brings nothing back
        startAgain(second);
        SCOPED_TRACE(c.damage);
        if (graphicsTextReadable()) {
            EXPECT_NE(report.find("but that copy cannot be used:"), std::string::npos) << report;
            EXPECT_NE(report.find(c.words), std::string::npos) << report;
        }
        EXPECT_FALSE(offerShown());
        EXPECT_TRUE(menuBarShown());
        EXPECT_EQ(editor.spriteCount, 0);
        EXPECT_FALSE(second.unsavedWorkShown());
        if (!fs::is_directory(path)) {
            EXPECT_EQ(readFile(path), bytes) << "left as it was";
        }
    }
}

}  // namespace
