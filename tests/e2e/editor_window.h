#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"
#include "window_session.h"

// A test of the real editor: the pixmint binary started in a fresh directory holding its data
// files, with a home and a state folder of its own, on an X server of the test's own.
class EditorWindowTest : public ::testing::Test {
  public:
    void SetUp() override;

    // Starts the editor (again, as the next run in the same directory would be) and waits until
    // the check holds for its window; by default, until the editing screen shows.
    void launch(const std::function<bool(const RgbImage&)>& ready = {});

    int windowX(int x) const { return left + x * scale + scale / 2; }
    int windowY(int y) const { return top + y * scale + scale / 2; }

    // Every window pixel of the screen pixel's block has the colour.
    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const;
    bool editingScreenShown(const RgbImage& image) const;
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
    int scale = 1, left = 0, top = 0;
};
