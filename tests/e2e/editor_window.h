#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"
#include "window_session.h"

// The editor itself in a real X server: the real pixmint binary started in a fresh directory that
// holds its data files, driven by xdotool, its window read back through the X server. Each test
// calls start first (ASSERT_NO_FATAL_FAILURE(start())), which returns once the editing screen
// shows. The editor gets a home and a state folder of its own, never the real ones; a second start
// in the same test is the next run in the same directory.
struct EditorStart {
    std::map<std::string, std::string> environment;
    bool windowManager = false;  // twm on the display
    // Whether start waits for the editing screen; a start-up that reports something first
    // shows it only after a key.
    bool untilEditingScreen = true;
};

// A file's bytes; none when it cannot be read.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);
// The recovery copies in a state folder.
std::vector<std::filesystem::path> RecoveryCopies(const std::filesystem::path& folder);

class EditorWindowTest : public ::testing::Test {
  protected:
    void start(EditorStart how = {});

    // Where the screen lies in the window now; the window's size is read afresh.
    void measureWindow();
    int windowX(int x) const { return placement.windowX(x); }
    int windowY(int y) const { return placement.windowY(y); }

    // Every window pixel of the screen pixel's block has the colour.
    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const {
        return placement.blockIs(image, x, y, colour);
    }
    bool editingScreenShows(const RgbImage& image) const;
    // Text written over the graphics screen from its top left (a report of the file dialogues),
    // in white, where the editing screen would show its grid.
    bool reportShows(const RgbImage& image) const;
    // Whether some row of the text screen starts with the text.
    bool textScreenShows(const RgbImage& image, const std::string& text) const;
    // Whether some row of the 8 x 8 text cells over the graphics screen starts with the text.
    bool graphicsTextShows(const RgbImage& image, const std::string& text) const;
    // Captures until the check holds (2 s at most) and says whether it did; on failure the
    // capture is kept as e2e-<name>.png.
    bool shows(const std::function<bool(const RgbImage&)>& check, const std::string& name,
               std::chrono::milliseconds timeout = 3s);

    bool moveTo(int x, int y) { return session->movePointer(windowX(x), windowY(y)); }
    bool click(int x, int y) { return moveTo(x, y) && session->xdotool({"click", "1"}); }
    bool key(const std::string& keys) { return session->xdotool({"key", keys}); }
    bool type(const std::string& text) { return session->xdotool({"type", "--delay", "40", text}); }

    // LOAD of a sprite file in the editor's directory, as a user types it; returns on the
    // editing screen.
    void loadSpriteFile(const std::string& name);

    // The program ended with exit code 0 and its window went, each within the time.
    void expectEndedWithin(std::chrono::milliseconds time);

    // The window's title, and the title once it reads so (after 2 s at most).
    std::string windowTitle();
    std::string titleOnceItIs(const std::string& title);

    // Paints the grid cell in colour 1 (a click with the pencil of the start) and waits until
    // the window shows it.
    void paintCell(int column, int row);

    ScratchHome home;
    TempDirectory directory;
    std::optional<WindowSession> session;
    WindowGeometry at;
    ScreenPlacement placement{WindowGeometry{0, 0, 320, 200}};
};
