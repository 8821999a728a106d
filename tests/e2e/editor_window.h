#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <optional>
#include <string>

#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"
#include "window_session.h"

// A test of the real editor: the pixmint binary started in a fresh directory holding its data
// files, with a home and a state folder of its own, on an X server of the test's own.
class EditorWindowTest : public ::testing::Test {
  public:
    // Starts the editor and waits for the editing screen: the window opens before the start-up
    // is over, and the start-up's mouse reset puts the pointer in the centre, so input goes in
    // only once the editing screen shows.
    void SetUp() override;

    // Puts the data files in the directory (those not there yet) and starts the editor, again
    // when it ran before, as the next run in the same directory would; does not wait.
    void startEditor();

    int windowX(int x) const { return screen->windowX(x); }
    int windowY(int y) const { return screen->windowY(y); }
    // Every window pixel of the screen pixel's block has the colour.
    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const {
        return screen->blockIs(image, x, y, colour);
    }
    bool editingScreen(const RgbImage& image) const;
    // Text written over the graphics screen from its top left (a report of the file dialogues),
    // in white, where the editing screen would show its grid.
    bool reportShown(const RgbImage& image) const;
    bool waitForEditingScreen(const std::string& name);
    bool waitForReport(const std::string& name);
    // The text stands in the 8 × 8 console font at row r, column c (from 1) of the grid the
    // graphics screen prints text in, white on black as the start-up colours show it.
    bool graphicsTextAt(const RgbImage& image, int row, int column, const std::string& text) const;

    bool click(int x, int y);

    // The window's title, and the process id the window gives (_NET_WM_PID).
    std::string windowTitle();
    pid_t programId();

    ScratchHome home;  // the editor's state folder is not the real one
    TempDirectory directory;
    std::optional<WindowSession> session;
    WindowGeometry at;
    std::optional<ScreenPlacement> screen;
};
