// The state folder where another user can reach it: XDG_STATE_HOME in a shared sticky folder
// (like /tmp) where a child dropped to the user nobody made "pixmint" first, as a folder of any
// mode with the copy's old name planted as a link to a private file, or as a link to a private
// folder, or with a copy planted that names a private file as the loaded sprite file. The editor
// says so at start-up, keeps no copy there, never writes through what was planted, offers
// nothing from there, and shows that unsaved work has no copy.
//
// Without root there is no other user: the tests skip.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "files/dialogues/recovery_copy.h"
#include "files/formats/recovery_format.h"
#include "platform/machine/machine.h"
#include "platform/machine/unsaved_work_mark.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/support/child_run.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::uint8_t> secretBytes = {'s', 'e', 'c', 'r', 'e', 't'};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

class UntrustedStateFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!canSwitchUsers()) GTEST_SKIP() << "needs root to run the other user's process";
        shared = scenario.home.stateHome();
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        ASSERT_EQ(::chmod(scenario.home.stateHome().parent_path().c_str(), 0755), 0);
        privateFolder = scenario.home.home() / "private";
        fs::create_directory(privateFolder);
        ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
        secret = privateFolder / "secret";
        writeFile(secret, secretBytes);
    }

    // The other user plants in the shared folder; false when the child could not.
    bool plantAsTheOtherUser(const std::function<bool()>& plant) {
        const ChildOutcome outcome =
            runInChild({.time = 2000ms, .extraAddressSpaceMegabytes = 0, .user = nobodyUser},
                       [&] { return std::string(plant() ? "planted" : "failed"); });
        return outcome.userSwitched && outcome.report == "planted";
    }

    // What a copy of this folder was named by earlier versions, one per folder.
    std::string oldCopyName() {
        beginRecoveryCopies();
        const std::string own = fs::path(recoveryCopyPath()).filename().string();
        return own.substr(0, own.rfind('-', own.rfind('-') - 1)) + ".recovery";
    }

    EditorScenario scenario;
    fs::path shared, privateFolder, secret;
};

TEST_F(UntrustedStateFolder, IsReportedAtStartUpAndKeepsNoCopyAndNothingIsWrittenThroughIt) {
    const fs::path planted = shared / "pixmint";
    const std::string copyName = oldCopyName();
    const struct {
        const char* what;
        std::function<bool()> plant;
        const char* problem;
    } cases[] = {
        {"a folder of mode 0777 with a link to the private file",
         [&] {
             return ::mkdir(planted.c_str(), 0777) == 0 && ::chmod(planted.c_str(), 0777) == 0 &&
                    ::symlink(secret.c_str(), (planted / copyName).c_str()) == 0;
         },
         "pixmint belongs to another user (65534)."},
        {"a folder of mode 1777 with a link to the private file",
         [&] {
             return ::mkdir(planted.c_str(), 0777) == 0 && ::chmod(planted.c_str(), 01777) == 0 &&
                    ::symlink(secret.c_str(), (planted / copyName).c_str()) == 0;
         },
         "pixmint belongs to another user (65534)."},
        {"a folder of mode 0755 with a link to the private file",
         [&] {
             return ::mkdir(planted.c_str(), 0755) == 0 &&
                    ::symlink(secret.c_str(), (planted / copyName).c_str()) == 0;
         },
         "pixmint belongs to another user (65534)."},
        {"a link to the private folder",
         [&] { return ::symlink(privateFolder.c_str(), planted.c_str()) == 0; },
         "pixmint is a link of another user (65534)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plantAsTheOtherUser(c.plant));
        const std::set<std::string> plantedNames = namesIn(planted);
        const std::set<std::string> privateNames = namesIn(privateFolder);
        ResetMachine();
        ScriptedHost host;
        std::string report;
        UnsavedWork mark = UnsavedWork::none;
        bool notice = false;
        host.wait(10).then([&] { report = wordsOf(graphicsScreenText()); }).type("z").wait(10);
        host.moveTo(cellX(1), cellY(1)).press().release().moveTo(200, 100).wait(20);
        host.passTime(3000).wait(20).then([&] {
            mark = host.unsavedWorkMark();
            notice = textDrawnAt("NO COPY", 268, 183, 0);
        });
        host.signal(SIGTERM);
        testing::internal::CaptureStderr();
        const std::optional<int> code = host.run([] { startEditor(); });
        const std::string errors = testing::internal::GetCapturedStderr();
        if (graphicsTextReadable()) {
            EXPECT_EQ(report.find("Unsaved work gets no recovery copy:"), 0u) << report;
            EXPECT_NE(report.find(shared.string() + "/" + c.problem), std::string::npos) << report;
        }
        EXPECT_EQ(mark, UnsavedWork::uncopied);
        EXPECT_TRUE(notice);
        EXPECT_EQ(code, 1) << "the work could not be kept";
        EXPECT_NE(
            errors.find("the unsaved work could not be kept: " + shared.string() + "/" + c.problem),
            std::string::npos)
            << errors;
        EXPECT_EQ(readFile(secret), secretBytes);
        EXPECT_EQ(namesIn(planted), plantedNames) << "nothing was written there";
        EXPECT_EQ(namesIn(privateFolder), privateNames);
        fs::remove_all(planted);
    }
}

// A copy the other user planted in a folder of its own, naming the private file as the loaded
// sprite file: it is not offered, and "y", "s", "y" write nothing anywhere.
TEST_F(UntrustedStateFolder, APlantedCopyIsNotOfferedAndCannotRedirectSave) {
    RecoveredWork work;
    work.workingDirectory = scenario.directory.path().string();
    work.spriteFileName = "SHIP.SPR";
    work.spriteFilePath = secret.string();
    work.paletteFileName = "MAIN.PAL";
    work.fileLoaded = true;
    work.spriteCount = 1;
    SpriteImage sprite{};
    sprite.width = sprite.height = 12;
    sprite.pixels.fill(3);
    work.sprites = {sprite};
    const std::vector<std::uint8_t> bytes = recoveryCopyBytes(work);
    const fs::path planted = shared / "pixmint";
    const std::string copyName = oldCopyName();
    ASSERT_TRUE(plantAsTheOtherUser([&] {
        if (::mkdir(planted.c_str(), 0777) != 0 || ::chmod(planted.c_str(), 0777) != 0)
            return false;
        writeFile(planted / copyName, bytes);
        return ::chmod((planted / copyName).c_str(), 0666) == 0;
    }));
    ResetMachine();
    ScriptedHost host;
    bool offered = true;
    host.wait(10).type("z").wait(10).then(
        [&] { offered = graphicsScreenText().find("Bring it back") != std::string::npos; });
    host.type("y").wait(10).type("s").wait(10).type("y").wait(10).type("z").wait(20);
    host.run([] { startEditor(); });
    EXPECT_FALSE(offered);
    EXPECT_EQ(editor.spriteCount, 0);
    EXPECT_EQ(readFile(secret), secretBytes);
    EXPECT_EQ(readFile(planted / copyName), bytes);
}

}  // namespace
