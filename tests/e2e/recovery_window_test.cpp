// The recovery copy in the real window, where users meet it: the display killed and the signals
// that end the editor with a change newer than the last copy, two editors in one folder both
// killed with SIGKILL, a state folder that others may write, and a full disk.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "editor_window.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;

// A copy that holds one 12 × 12 sprite ends with its record: the size words and 144 pixels.
constexpr std::size_t recordSize = 4 + 12 * 12;

// The pixel of the start-up's 12 × 12 sprite in a copy; -1 when the copy holds no such record.
int copiedPixel(const fs::path& copy, int column, int row) {
    const std::vector<std::uint8_t> bytes = FileBytes(copy);
    if (bytes.size() < recordSize) return -1;
    const std::uint8_t* record = bytes.data() + bytes.size() - recordSize;
    if (record[0] != 12 || record[2] != 12) return -1;
    return record[4 + row * 12 + column];
}

// Whether some copy of the folder holds colour 1 in the cell.
bool someCopyHolds(const fs::path& folder, int column, int row) {
    for (const fs::path& copy : RecoveryCopies(folder)) {
        if (copiedPixel(copy, column, row) == 1) return true;
    }
    return false;
}

bool within(std::chrono::milliseconds time, const std::function<bool()>& check) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class RecoveryWindowTest : public EditorWindowTest {
  protected:
    // The first change is copied at once; the second waits for the next copy, 10 s later.
    void paintTwoCellsTheSecondNotCopiedYet() {
        ASSERT_NO_FATAL_FAILURE(paintCell(2, 2));
        ASSERT_TRUE(within(3s, [&] { return someCopyHolds(home.stateFolder(), 2, 2); }));
        ASSERT_NO_FATAL_FAILURE(paintCell(5, 5));
        std::this_thread::sleep_for(200ms);
        ASSERT_FALSE(someCopyHolds(home.stateFolder(), 5, 5)) << "the second change was copied";
    }

    // The notice of work without a copy below the tool box.
    bool noCopyNoticeShows(const RgbImage& image) const {
        return blockIs(image, 258, 182, DefaultColour(15)) &&
               blockIs(image, 260, 185, DefaultColour(7)) &&
               blockIs(image, 268, 183, DefaultColour(0));
    }
};

// Killing the X server ends the editor inside Xlib, where no exception can go: the handler of the
// lost connection still writes the change newer than the copy, says so, and ends with exit 1.
TEST_F(RecoveryWindowTest, TheDisplayKilledKeepsTheChangeNewerThanTheCopy) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(paintTwoCellsTheSecondNotCopiedYet());
    session->killServer();
    EXPECT_EQ(session->waitForExit(5s), 1);
    const std::string errors = session->errorOutput(1s);
    EXPECT_NE(errors.find("pixmint: the connection to the display"), std::string::npos) << errors;
    EXPECT_NE(
        errors.find("pixmint: the display was lost: the unsaved work is in the recovery copy " +
                    home.stateFolder().string()),
        std::string::npos)
        << errors;
    EXPECT_TRUE(someCopyHolds(home.stateFolder(), 5, 5));
}

class EndSignalTest : public RecoveryWindowTest, public ::testing::WithParamInterface<int> {};

// Every signal that ends the editor writes the change newer than the copy first.
TEST_P(EndSignalTest, KeepsTheChangeNewerThanTheCopy) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(paintTwoCellsTheSecondNotCopiedYet());
    ASSERT_TRUE(session->signal(GetParam()));
    EXPECT_EQ(session->waitForExit(2s), 0);
    const std::string errors = session->errorOutput(1s);
    EXPECT_NE(errors.find("pixmint: ended by signal " + std::to_string(GetParam())),
              std::string::npos)
        << errors;
    EXPECT_TRUE(someCopyHolds(home.stateFolder(), 5, 5));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest,
                         ::testing::Values(SIGTERM, SIGQUIT, SIGUSR1, SIGALRM),
                         [](const ::testing::TestParamInfo<int>& tried) {
                             return std::string(sigabbrev_np(tried.param));
                         });

// SIGPIPE is what a write to a closed connection raises: it is ignored, and the editor goes on.
TEST_F(RecoveryWindowTest, SigpipeIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(paintCell(2, 2));
    ASSERT_TRUE(session->signal(SIGPIPE));
    EXPECT_EQ(session->waitForExit(500ms), std::nullopt) << "the editor ended";
    ASSERT_NO_FATAL_FAILURE(paintCell(5, 5));
    ASSERT_TRUE(type("q"));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return graphicsTextShows(image, "Quit without saving (y/n) ?");
        },
        "recovery-sigpipe-question"));
    ASSERT_TRUE(key("y"));
    expectEndedWithin(2s);
}

// Two editors in one folder, each with work of its own, both killed with SIGKILL: the second was
// not offered the first one's work while it ran, each work is in a copy of its own, and the next
// start offers both, the newer first.
TEST_F(RecoveryWindowTest, TwoEditorsInOneFolderKeepTheirWorkThroughKillMinus9OfBoth) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(paintCell(2, 2));
    ASSERT_TRUE(within(3s, [&] { return someCopyHolds(home.stateFolder(), 2, 2); }));
    // The second editor, on a display of its own, in the same folder with the same home; its
    // window has the same size, so the same placement.
    WindowSession second(
        {.command = {PIXMINT_PATH}, .environment = {}, .windowManagerConfiguration = {}});
    ASSERT_NE(second.findWindow(), 0u);
    const auto secondShows = [&](const std::function<bool(const RgbImage&)>& check,
                                 const std::string& name) {
        return check(second.captureUntil(check, name, 5s));
    };
    // It starts straight on the editing screen: nothing of a running editor is offered.
    ASSERT_TRUE(secondShows([&](const RgbImage& image) { return editingScreenShows(image); },
                            "recovery-two-second-starts"));
    ASSERT_TRUE(second.movePointer(windowX(cellX(5)), windowY(cellY(5))));
    ASSERT_TRUE(second.xdotool({"click", "1"}));
    ASSERT_TRUE(second.movePointer(windowX(200), windowY(100)));
    ASSERT_TRUE(secondShows(
        [&](const RgbImage& image) { return blockIs(image, cellX(5), cellY(5), DefaultColour(1)); },
        "recovery-two-second-painted"));
    ASSERT_TRUE(within(3s, [&] { return RecoveryCopies(home.stateFolder()).size() == 2; }));
    ASSERT_TRUE(session->signal(SIGKILL));
    ASSERT_TRUE(second.signal(SIGKILL));
    session->waitForExit(5s);
    second.waitForExit(5s);
    const std::vector<fs::path> copies = RecoveryCopies(home.stateFolder());
    ASSERT_EQ(copies.size(), 2u);
    int firstsWork = 0, secondsWork = 0;
    for (const fs::path& copy : copies) {
        if (copiedPixel(copy, 2, 2) == 1 && copiedPixel(copy, 5, 5) == 0) ++firstsWork;
        if (copiedPixel(copy, 5, 5) == 1 && copiedPixel(copy, 2, 2) == 0) ++secondsWork;
    }
    EXPECT_EQ(firstsWork, 1);
    EXPECT_EQ(secondsWork, 1);

    ASSERT_NO_FATAL_FAILURE(
        start({.environment = {}, .windowManager = false, .untilEditingScreen = false}));
    const auto offered = [&](int column, int row, const std::string& name) {
        return shows(
            [&](const RgbImage& image) {
                return graphicsTextShows(image, "Bring it back (y/n) ?") &&
                       blockIs(image, 1 + column, 73 + row, DefaultColour(1));
            },
            name, 5s);
    };
    EXPECT_TRUE(offered(5, 5, "recovery-two-newer-offered"));
    ASSERT_TRUE(moveTo(200, 100) && key("n"));
    EXPECT_TRUE(offered(2, 2, "recovery-two-older-offered"));
    ASSERT_TRUE(key("y"));
    EXPECT_TRUE(shows(
        [&](const RgbImage& image) {
            return editingScreenShows(image) &&
                   blockIs(image, cellX(2), cellY(2), DefaultColour(1)) &&
                   blockIs(image, cellX(5), cellY(5), DefaultColour(0));
        },
        "recovery-two-brought-back"));
    EXPECT_EQ(RecoveryCopies(home.stateFolder()).size(), 2u);
}

// A state folder that others may write: the start-up says so in words, and unsaved work shows
// in the title and on the editing screen that it has no copy; none is written there.
TEST_F(RecoveryWindowTest, AStateFolderOthersMayWriteIsReportedAndNoCopyIsShown) {
    fs::create_directories(home.stateFolder());
    fs::permissions(home.stateFolder(), fs::perms(0777));
    ASSERT_NO_FATAL_FAILURE(
        start({.environment = {}, .windowManager = false, .untilEditingScreen = false}));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return graphicsTextShows(image, "Unsaved work gets no recovery copy:");
        },
        "recovery-untrusted-report", 5s));
    ASSERT_TRUE(moveTo(200, 100) && key("z"));
    ASSERT_TRUE(shows([&](const RgbImage& image) { return editingScreenShows(image); },
                      "recovery-untrusted-editing"));
    ASSERT_NO_FATAL_FAILURE(paintCell(2, 2));
    EXPECT_EQ(titleOnceItIs("*pixmint (no recovery copy)"), "*pixmint (no recovery copy)");
    EXPECT_TRUE(shows([&](const RgbImage& image) { return noCopyNoticeShows(image); },
                      "recovery-untrusted-notice"));
    EXPECT_TRUE(fs::is_empty(home.stateFolder()));
}

// A full disk under the state folder: the first change shows at once that it has no copy, and
// SIGTERM still tries the copy, says on standard error that the work is lost and why, and ends
// with exit 1.
TEST_F(RecoveryWindowTest, AFullDiskIsShownAtOnceAndSigtermSaysTheWorkIsLost) {
    fs::create_directories(home.stateHome());
    if (::mount("tmpfs", home.stateHome().c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root in a mount namespace)";
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{home.stateHome()};
    {
        std::ofstream filler(home.stateHome() / "filler", std::ios::binary);
        const std::vector<char> block(512, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(paintCell(2, 2));
    EXPECT_EQ(titleOnceItIs("*pixmint (no recovery copy)"), "*pixmint (no recovery copy)");
    EXPECT_TRUE(shows([&](const RgbImage& image) { return noCopyNoticeShows(image); },
                      "recovery-full-notice"));
    ASSERT_TRUE(session->signal(SIGTERM));
    EXPECT_EQ(session->waitForExit(2s), 1);
    const std::string errors = session->errorOutput(1s);
    EXPECT_NE(errors.find("pixmint: ended by signal 15 (Terminated): the unsaved work could not "
                          "be kept: "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
}

}  // namespace
