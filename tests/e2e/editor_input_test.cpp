// Holding and tapping keys and buttons in the editor's window, as the PC's loops count them: in
// passes and retraces of the 70 Hz display.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "editor_window.h"

namespace {

constexpr int markerColour = 40;  // pure red in the start-up colours
constexpr int wideSide = 64;
constexpr int wideCell = 2;  // the grid's cell size for it, in screen pixels

// A sprite file of one 64 x 64 sprite, blank but for one marker pixel.
void writeWideSprite(const std::filesystem::path& path, int markerColumn, int markerRow) {
    std::vector<std::uint8_t> record = {wideSide, 0, wideSide, 0};
    record.resize(4 + wideSide * wideSide, 0);
    record[4 + markerRow * wideSide + markerColumn] = markerColour;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), static_cast<long>(record.size()));
}

class InputTest : public EditorWindowTest {
  protected:
    // Starts the editor with the 64 x 64 sprite loaded.
    void startWithWideSprite(int markerColumn, int markerRow) {
        ASSERT_NO_FATAL_FAILURE(start());
        writeWideSprite(directory.path() / "WIDE.SPR", markerColumn, markerRow);
        ASSERT_NO_FATAL_FAILURE(loadSpriteFile("wide"));
    }

    // The cell of the wide sprite that shows the marker, or nothing.
    std::optional<std::pair<int, int>> markerCell() {
        const RgbImage image = session->capture();
        for (int row = 0; row < wideSide; ++row) {
            for (int column = 0; column < wideSide; ++column) {
                if (blockIs(image, column * wideCell, row * wideCell,
                            DefaultColour(markerColour)) &&
                    blockIs(image, column * wideCell + 1, row * wideCell + 1,
                            DefaultColour(markerColour))) {
                    return std::pair{column, row};
                }
            }
        }
        return std::nullopt;
    }

    // Holds the left button on a tool-box row for the time; gives the scroll steps it made,
    // read from where the marker went.
    int scrollStepsOfHold(int row, std::chrono::milliseconds hold) {
        const auto before = markerCell();
        EXPECT_TRUE(before) << "no marker before";
        EXPECT_TRUE(moveTo(267, (row - 1) * 14 + 6));
        EXPECT_TRUE(session->xdotool({"mousedown", "1", "sleep",
                                      std::to_string(std::chrono::duration<double>(hold).count()),
                                      "mouseup", "1"}));
        std::this_thread::sleep_for(300ms);  // a step begun before the release ends
        const auto after = markerCell();
        EXPECT_TRUE(after) << "no marker after";
        if (!before || !after) return -1;
        const int moved = (after->first - before->first) + (after->second - before->second);
        return (moved % wideSide + wideSide) % wideSide;
    }
};

TEST_F(InputTest, HoldingAScrollButtonRepeatsEveryFifteenRetraces) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    const int steps = scrollStepsOfHold(9, 3s);  // scroll right
    // 210 retraces in 3 s: 14 steps.
    EXPECT_GE(steps, 14 * 0.8);
    EXPECT_LE(steps, 14 * 1.2);
}

TEST_F(InputTest, HoldingScrollUpRepeatsEveryFiveRetraces) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 63));
    // Up moves the marker up: the steps count the rows it went, from 63 downwards.
    const int steps = wideSide - scrollStepsOfHold(8, 3s);
    EXPECT_GE(steps, 42 * 0.8);
    EXPECT_LE(steps, 42 * 1.2);
}

TEST_F(InputTest, AHeldArrowKeyStepsThePointerACellEverySevenRetraces) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    ASSERT_TRUE(moveTo(1, 51));  // cell (0, 25)
    ASSERT_TRUE(session->xdotool({"keydown", "Right", "sleep", "1", "keyup", "Right"}));
    std::this_thread::sleep_for(300ms);
    const int cell = session->pointerInWindow().first / placement.scale / wideCell;
    // 70 retraces in 1 s: 10 cells.
    EXPECT_GE(cell, 10 * 0.8);
    EXPECT_LE(cell, 10 * 1.2);
}

TEST_F(InputTest, EachQuickShiftArrowTapScrollsOnce) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    ASSERT_TRUE(moveTo(200, 100));  // off the grid, where an arrow does not move the pointer
    for (int tap = 1; tap <= 3; ++tap) {
        ASSERT_TRUE(key("shift+Right"));
        const auto scrolled = [&](const RgbImage&) { return markerCell() == std::pair{tap, 0}; };
        EXPECT_TRUE(shows(scrolled, "tap"))
            << "tap " << tap << ": marker at " << (markerCell() ? markerCell()->first : -1);
        std::this_thread::sleep_for(200ms);  // a second scroll would show by now
        EXPECT_EQ(markerCell(), (std::pair{tap, 0})) << "tap " << tap;
    }
}

TEST_F(InputTest, AltWithALetterRunsNoCommand) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(click(15, 15));  // paints cell (2, 2)
    ASSERT_TRUE(moveTo(200, 100));
    // C fills the sprite, N clears it, Q quits, X asks for colours; with Alt none of them.
    ASSERT_TRUE(key("alt+c") && key("alt+n") && key("alt+x") && key("alt+q"));
    std::this_thread::sleep_for(300ms);
    const RgbImage image = session->capture();
    EXPECT_TRUE(editingScreenShows(image));
    EXPECT_TRUE(blockIs(image, 14, 14, DefaultColour(1))) << "the painted cell is there";
    EXPECT_TRUE(blockIs(image, 30, 30, DefaultColour(0))) << "the sprite is not filled";
    EXPECT_FALSE(session->waitForExit(0ms)) << "the editor ended";
}

TEST_F(InputTest, AltGrTypesTheCharactersOfLayoutsThatNeedIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session->setKeyboardLayout("de"));
    ASSERT_TRUE(moveTo(200, 100) && type("l"));
    ASSERT_TRUE(shows([&](const RgbImage& image) { return textScreenShows(image, "Which"); },
                      "load-prompt"));
    ASSERT_TRUE(key("ISO_Level3_Shift+q") && key("less") && key("ISO_Level3_Shift+less"));
    EXPECT_TRUE(shows([&](const RgbImage& image) { return textScreenShows(image, "\x10 @<|"); },
                      "altgr-typed"));
}

}  // namespace
