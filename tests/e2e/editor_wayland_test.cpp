// The editor as a native Wayland client: weston with its desktop shell, nested in an Xvfb of the
// test's own through its X11 backend (which gives it a seat for xdotool's input), the editor on
// weston's socket with no X display at all. The picture is read back with weston-screenshooter,
// which weston's debug protocol allows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "editor_window.h"
#include "tests/support/data_files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// weston's output, at the top left of the X screen: room beside the editor's first window
// (960 x 600) on one side at least, wherever the desktop shell puts it.
constexpr int outputWidth = 1200;
constexpr int outputHeight = 800;
constexpr int scale = 3;  // of the editor's first window on that output
constexpr const char* socketName = "pixmint-e2e";

class WaylandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        copyDataFiles(directory.path());
        runtime = directory.path() / "runtime";
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        display = StartXvfb(server);
        compositor.emplace(
            std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                     "--width=" + std::to_string(outputWidth),
                                     "--height=" + std::to_string(outputHeight),
                                     "--socket=" + std::string(socketName), "--idle-time=0",
                                     "--debug"},
            std::map<std::string, std::string>{{"DISPLAY", display},
                                               {"XDG_RUNTIME_DIR", runtime.string()}},
            false);
        const auto until = Clock::now() + 10s;
        while (!fs::exists(runtime / socketName) && Clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(fs::exists(runtime / socketName)) << "weston did not start";
        std::map<std::string, std::string> environment = ProgramEnvironment(display);
        environment["DISPLAY"] = "";  // no X for the program: Wayland alone
        environment["WAYLAND_DISPLAY"] = socketName;
        environment["XDG_RUNTIME_DIR"] = runtime.string();
        program.emplace(std::vector<std::string>{PIXMINT_PATH}, environment);
        ASSERT_TRUE(findEditor()) << "no editing screen on weston's output";
        // weston's X11 backend misses the pointer that is inside its window when the window
        // maps; it follows once the pointer has come in from outside.
        ASSERT_TRUE(xdotool(
            {"mousemove", std::to_string(outputWidth + 40), std::to_string(outputHeight + 40)}));
        ASSERT_TRUE(moveTo(200, 100));
        ASSERT_TRUE(shows(
            [&](const RgbImage& image) {
                return blockIs(image, 200, 100, {0, 0, 0}) &&
                       blockIs(image, 201, 102, {255, 255, 255});
            },
            "pointer"))
            << "the editor's pointer does not follow";
    }

    void TearDown() override {
        program.reset();
        compositor.reset();
        server.reset();
    }

    // The output as weston shows it.
    RgbImage screenshot() {
        const fs::path shots = directory.path() / "shots";
        fs::create_directories(shots);
        const std::string command = "cd '" + shots.string() + "' && weston-screenshooter";
        RunCommandLine({"sh", "-c", command},
                       {{"WAYLAND_DISPLAY", socketName}, {"XDG_RUNTIME_DIR", runtime.string()}});
        RgbImage image;
        for (const auto& entry : fs::directory_iterator(shots)) {
            image = ReadPng(entry.path().string());
            fs::remove(entry.path());
        }
        return image;
    }

    // The desktop shell puts a new window where it likes; the editor's picture starts with the
    // black inside of its grid, which the desktop around it has nowhere.
    bool findEditor() {
        const auto until = Clock::now() + 10s;
        while (Clock::now() < until) {
            const RgbImage image = screenshot();
            for (int y = 0; y + 60 < image.height; ++y) {
                for (int x = 0; x + 60 < image.width; ++x) {
                    if (blackSquare(image, x, y) && editingScreenAt(image, x, y)) {
                        left = x;
                        top = y;
                        return true;
                    }
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    static bool blackSquare(const RgbImage& image, int x, int y) {
        for (int dy = 0; dy < 60; dy += 3) {
            for (int dx = 0; dx < 60; dx += 3) {
                if (!(PixelAt(image, x + dx, y + dy) == Rgb8{0, 0, 0})) return false;
            }
        }
        return !(PixelAt(image, x - 1, y) == Rgb8{0, 0, 0});
    }

    bool editingScreenAt(const RgbImage& image, int x, int y) const {
        return PixelAt(image, x + 250 * scale, y + 195 * scale) == DefaultColour(7) &&
               PixelAt(image, x + 286 * scale, y + 34 * scale) == DefaultColour(40);
    }

    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const {
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
                if (!(PixelAt(image, left + x * scale + dx, top + y * scale + dy) == colour)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool shows(const std::function<bool(const RgbImage&)>& check, const std::string& name) {
        RgbImage image = screenshot();
        for (const auto until = Clock::now() + 3s; !check(image) && Clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
            image = screenshot();
        }
        if (!check(image) && image.width > 0) {
            WritePng(std::string(E2E_PICTURE_DIR) + "/e2e-wayland-" + name + ".png", image);
        }
        return check(image);
    }

    bool xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunCommandLine(command, {{"DISPLAY", display}}) == 0;
    }

    // The pointer onto a screen pixel of the editor, through weston's window on the X screen.
    bool moveTo(int x, int y) {
        return xdotool({"mousemove", std::to_string(left + x * scale + 1),
                        std::to_string(top + y * scale + 1)});
    }

    ScratchHome home;  // the recovery copies go there, never into the real home
    TempDirectory directory;
    fs::path runtime;
    std::string display;
    std::optional<ChildProcess> server, compositor, program;
    int left = 0, top = 0;
};

TEST_F(WaylandTest, PaintsACellThroughTheRendererAndEndsBySignal) {
    ASSERT_TRUE(moveTo(15, 15));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(moveTo(200, 100));
    EXPECT_TRUE(shows(
        [&](const RgbImage& image) {
            return blockIs(image, 12, 12, DefaultColour(1)) &&
                   blockIs(image, 17, 17, DefaultColour(1)) &&
                   blockIs(image, 18, 18, DefaultColour(0));
        },
        "painted"));
    ASSERT_TRUE(program->signal(SIGTERM));
    EXPECT_EQ(program->waitForExit(1s), 0);
}

TEST_F(WaylandTest, QuitKeyEndsTheEditor) {
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(xdotool({"type", "q"}));
    EXPECT_EQ(program->waitForExit(5s), 0);
}

TEST_F(WaylandTest, APointerThatLeavesTheWindowStaysAtTheEdgeItLeftBy) {
    // Out by the side with room for the pointer between the window and the output's edge.
    const bool byTheLeft = left >= 20;
    const int insideX = byTheLeft ? 4 : 315;
    ASSERT_TRUE(moveTo(insideX, 120));
    // The arrow (a black tip, white inside) where the pointer is, before it leaves: on a busy
    // machine the compositor may pass the move on later than the test goes on.
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return blockIs(image, insideX, 120, {0, 0, 0}) &&
                   blockIs(image, insideX + 1, 122, {255, 255, 255});
        },
        "inside"));
    const int outsideX = byTheLeft ? left - 15 : left + 320 * scale + 15;
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(outsideX), std::to_string(top + 120 * 3)}));
    // The arrow at the screen's edge: at the left its black tip at x 0 and white inside at x 1;
    // at the right only its first column shows, black over the grey panel.
    EXPECT_TRUE(shows(
        [&](const RgbImage& image) {
            if (byTheLeft) {
                return blockIs(image, 0, 120, {0, 0, 0}) && blockIs(image, 1, 122, {255, 255, 255});
            }
            return blockIs(image, 319, 120, {0, 0, 0}) && blockIs(image, 319, 126, {0, 0, 0});
        },
        byTheLeft ? "left-edge" : "right-edge"));
}

// The compositor gone with a change newer than the last copy: SDL tells the host by its quit
// event, and the editor writes the change to the recovery copy before it ends.
TEST_F(WaylandTest, TheCompositorKilledKeepsTheChangeNewerThanTheCopy) {
    const auto copyHolds = [&](int pixel) {
        for (const fs::path& copy : RecoveryCopies(home.stateFolder())) {
            // The copy ends with the 12 x 12 sprite's record: two words, then 144 pixels.
            const std::vector<std::uint8_t> bytes = FileBytes(copy);
            if (bytes.size() >= 148 && bytes[bytes.size() - 144 + pixel] == 1) return true;
        }
        return false;
    };
    ASSERT_TRUE(moveTo(15, 15));
    ASSERT_TRUE(xdotool({"click", "1"}));
    const auto until = Clock::now() + 3s;
    while (!copyHolds(2 * 12 + 2) && Clock::now() < until) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(copyHolds(2 * 12 + 2)) << "the first change is copied at once";
    ASSERT_TRUE(moveTo(33, 33));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(
        shows([&](const RgbImage& image) { return blockIs(image, 33, 33, DefaultColour(1)); },
              "second-painted"));
    ASSERT_FALSE(copyHolds(5 * 12 + 5)) << "the second change was copied already";
    ASSERT_TRUE(compositor->signal(SIGKILL));
    EXPECT_EQ(program->waitForExit(5s), 1) << "the display went away";
    EXPECT_TRUE(copyHolds(5 * 12 + 5));
}

}  // namespace
