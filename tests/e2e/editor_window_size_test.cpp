// The editor's picture follows its window's size: full screen by Alt+Enter with no window
// manager and under twm (which knows nothing of the EWMH full-screen state), and resizes to
// sizes that are no multiple of the screen. After each the pointer lands on the cell it is seen
// over.

#include <iostream>
#include <string>

#include "editor_window.h"

namespace {

constexpr int desktopWidth = 1280;  // every session's Xvfb
constexpr int desktopHeight = 1024;

class WindowSizeTest : public EditorWindowTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Paints a cell with a click and checks it shows, in the placement measured now.
    void paintAndSee(int column, int row, const std::string& name) {
        measureWindow();
        ASSERT_TRUE(shows([&](const RgbImage& image) { return editingScreenShows(image); },
                          name + "-layout"));
        ASSERT_TRUE(click(column * 6 + 3, row * 6 + 3));
        ASSERT_TRUE(moveTo(200, 100));
        EXPECT_TRUE(shows(
            [&](const RgbImage& image) {
                return blockIs(image, column * 6, row * 6, DefaultColour(1)) &&
                       blockIs(image, column * 6 + 5, row * 6 + 5, DefaultColour(1));
            },
            name + "-painted"));
    }
};

// Under twm the window has a title bar above it, which full screen pushes off the display.
TEST_P(WindowSizeTest, AltEnterFillsTheDisplayAndGivesBackTheWindowWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(start({{}, GetParam()}));
    const WindowGeometry windowed = session->geometry();
    const auto place = [](const WindowGeometry& g) {
        return std::to_string(g.width) + "x" + std::to_string(g.height) + " at (" +
               std::to_string(g.x) + ", " + std::to_string(g.y) + ")";
    };
    std::string places = place(windowed);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(moveTo(200, 100) && key("alt+Return"));
        EXPECT_TRUE(session->waitForGeometry({0, 0, desktopWidth, desktopHeight}))
            << "not full screen: " << place(session->geometry());
        places += ", " + place(session->geometry());
        ASSERT_NO_FATAL_FAILURE(paintAndSee(2, cycle, "full-screen"));
        EXPECT_EQ(placement.scale, 4);

        ASSERT_TRUE(key("alt+Return"));
        EXPECT_TRUE(session->waitForGeometry(windowed))
            << "not the window it was: " << place(session->geometry());
        places += ", " + place(session->geometry());
        ASSERT_NO_FATAL_FAILURE(paintAndSee(5, cycle, "windowed-again"));
        EXPECT_EQ(placement.scale, 3);
        EXPECT_TRUE(shows(
            [&](const RgbImage& image) { return blockIs(image, 12, cycle * 6, DefaultColour(1)); },
            "kept"))
            << "the cell painted in full screen";
    }
    std::cout << (GetParam() ? "under twm: " : "without a window manager: ") << places << "\n";
}

TEST_P(WindowSizeTest, OddSizesKeepTheLayoutAndThePointerOnTheCellsSeen) {
    ASSERT_NO_FATAL_FAILURE(start({{}, GetParam()}));
    const std::string window = std::to_string(session->findWindow());
    const struct {
        int width, height, scale;
    } sizes[] = {{1001, 677, 3}, {777, 555, 2}, {1111, 421, 2}};  // all on the screen
    int column = 1;
    for (const auto& size : sizes) {
        ASSERT_TRUE(session->xdotool(
            {"windowsize", window, std::to_string(size.width), std::to_string(size.height)}));
        WindowGeometry resized = session->geometry();
        resized.width = size.width;
        resized.height = size.height;
        ASSERT_TRUE(session->waitForGeometry(resized)) << size.width << "x" << size.height;
        ASSERT_NO_FATAL_FAILURE(paintAndSee(column, column, std::to_string(size.width)));
        EXPECT_EQ(placement.scale, size.scale) << size.width << "x" << size.height;
        column += 2;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowSizeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& tried) {
                             return tried.param ? std::string("UnderTwm")
                                                : std::string("WithoutWindowManager");
                         });

}  // namespace
