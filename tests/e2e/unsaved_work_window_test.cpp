// Unsaved work in the real window: the title mark, the question that "q" and EXIT ask, and the
// recovery copy that a run killed with SIGKILL between two copies leaves for the next start in the
// same folder.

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

class UnsavedWorkWindowTest : public EditorWindowTest {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    bool questionShows(const std::string& name) {
        return shows(
            [&](const RgbImage& image) {
                return graphicsTextShows(image, "Sprites changed since last save.") &&
                       graphicsTextShows(image, "Quit without saving (y/n) ?");
            },
            name);
    }
};

TEST_F(UnsavedWorkWindowTest, TheTitleIsMarkedWhileWorkIsUnsaved) {
    EXPECT_EQ(windowTitle(), "pixmint");
    paintCell(2, 2);
    EXPECT_EQ(titleOnceItIs("*pixmint"), "*pixmint");
    ASSERT_TRUE(key("ctrl+z"));
    EXPECT_EQ(titleOnceItIs("pixmint"), "pixmint") << "undo back to the saved work";
}

TEST_F(UnsavedWorkWindowTest, QAsksFirstNGoesBackAndExitWithYQuits) {
    paintCell(2, 2);
    ASSERT_TRUE(type("q"));
    EXPECT_TRUE(questionShows("unsaved-q-question"));
    ASSERT_TRUE(key("n"));
    EXPECT_TRUE(shows(
        [&](const RgbImage& image) {
            return editingScreenShows(image) &&
                   blockIs(image, cellX(2), cellY(2), DefaultColour(1));
        },
        "unsaved-q-back"));
    EXPECT_EQ(session->waitForExit(300ms), std::nullopt) << "the editor went on";
    ASSERT_TRUE(click(15, 195));  // FILE, then its fourth entry EXIT
    ASSERT_TRUE(click(20, 153 + 4 + 8 * 3 + 2));
    EXPECT_TRUE(questionShows("unsaved-exit-question"));
    ASSERT_TRUE(key("y"));
    expectEndedWithin(1s);
    EXPECT_TRUE(RecoveryCopies(home.stateFolder()).empty()) << "a confirmed quit deletes the copy";
}

TEST_F(UnsavedWorkWindowTest, KilledBetweenTwoCopiesTheFirstIsOfferedBackByteForByte) {
    paintCell(2, 2);
    // The first change is copied at once.
    std::vector<fs::path> copies;
    for (int k = 0; k < 100 && copies.empty(); ++k) {
        std::this_thread::sleep_for(30ms);
        copies = RecoveryCopies(home.stateFolder());
    }
    ASSERT_EQ(copies.size(), 1u) << "no recovery copy in " << home.stateFolder();
    EXPECT_TRUE(RecoveryCopies(directory.path()).empty()) << "no copy in the working folder";
    const std::vector<std::uint8_t> first = FileBytes(copies[0]);
    // The next change waits up to 10 s for its copy; the process dies before that. The painted
    // cell shows once the editor has settled after the pass that painted it, and with it looked
    // at whether a copy is due.
    paintCell(5, 5);
    EXPECT_EQ(FileBytes(copies[0]), first) << "the second change is not copied yet";
    ASSERT_TRUE(session->signal(SIGKILL));
    session->waitForExit(5s);
    EXPECT_EQ(FileBytes(copies[0]), first);

    // The next start in this folder shows the copy and asks.
    ASSERT_NO_FATAL_FAILURE(
        start({.environment = {}, .windowManager = false, .untilEditingScreen = false}));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return graphicsTextShows(image, "Bring it back (y/n) ?") &&
                   graphicsTextShows(image, "1 sprite, in no file yet");
        },
        "unsaved-offer", 5s));
    ASSERT_TRUE(moveTo(200, 100) && key("y"));
    EXPECT_TRUE(shows(
        [&](const RgbImage& image) {
            return editingScreenShows(image) &&
                   blockIs(image, cellX(2), cellY(2), DefaultColour(1)) &&
                   blockIs(image, cellX(5), cellY(5), DefaultColour(0));
        },
        "unsaved-brought-back"));
    EXPECT_EQ(titleOnceItIs("*pixmint"), "*pixmint");

    // Saved into a file, the sprite is the copy's record byte for byte: a 12 × 12 record, the
    // copy's last 148 bytes.
    ASSERT_TRUE(type("sback") && key("Return"));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return textScreenShows(image, "Do you wish to create this file (y/n) ?");
        },
        "unsaved-save-asks"));
    ASSERT_TRUE(key("y"));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) { return textScreenShows(image, "Press any key to continue"); },
        "unsaved-saved-report"));
    ASSERT_TRUE(key("z"));
    ASSERT_TRUE(shows([&](const RgbImage& image) { return editingScreenShows(image); },
                      "unsaved-saved", 5s));
    ASSERT_GE(first.size(), 148u);
    const std::vector<std::uint8_t> record(first.end() - 148, first.end());
    EXPECT_EQ(FileBytes(directory.path() / "BACK.SPR"), record);
    EXPECT_EQ(record[4 + 2 * 12 + 2], 1);
    // Saved, nothing is unsaved: "q" ends at once and the copy is gone.
    ASSERT_TRUE(type("q"));
    expectEndedWithin(2s);
    EXPECT_TRUE(RecoveryCopies(home.stateFolder()).empty());
}

}  // namespace
