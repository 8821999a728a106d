// Unsaved work in the real window: the title mark, the question that EXIT, "q" and the close
// button ask in every kind of state, and the recovery copy that a run killed with SIGKILL leaves
// for the next start in the same folder.

#include <signal.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "editor_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Cell (c, r) of the 12 × 12 start-up sprite, 6 screen pixels a cell.
int cellX(int column) {
    return column * 6 + 3;
}
int cellY(int row) {
    return row * 6 + 3;
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recovery copies in the state folder.
std::vector<fs::path> recoveryCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".recovery") copies.push_back(entry.path());
    }
    return copies;
}

class UnsavedWorkWindowTest : public EditorWindowTest {
  public:
    // Paints the cell in colour 1 and waits until the window shows it.
    void paintCell(int column, int row) {
        ASSERT_TRUE(click(cellX(column), cellY(row)));
        ASSERT_TRUE(session->movePointer(windowX(200), windowY(100)));
        const auto painted = [&](const RgbImage& image) {
            return blockIs(image, cellX(column), cellY(row), DefaultColour(1));
        };
        ASSERT_TRUE(painted(session->captureUntil(painted, "unsaved-painted", 3s)));
    }

    // The question with only the sprites unsaved: its text row 1, the question on row 3.
    bool questionShown(const RgbImage& image) const {
        return graphicsTextAt(image, 1, 1, "Sprites changed since last save.") &&
               graphicsTextAt(image, 3, 1, "Quit without saving (y/n) ?");
    }

    void expectQuestion(const char* name) {
        const auto shown = [&](const RgbImage& image) { return questionShown(image); };
        EXPECT_TRUE(shown(session->captureUntil(shown, name, 5s))) << "see e2e-" << name << ".png";
    }

    void expectEditingScreenWithThePaintedCell(const char* name) {
        const auto back = [&](const RgbImage& image) {
            return editingScreen(image) && blockIs(image, cellX(2), cellY(2), DefaultColour(1));
        };
        EXPECT_TRUE(back(session->captureUntil(back, name, 5s))) << "see e2e-" << name << ".png";
    }

    bool key(const std::string& name) { return session->xdotool({"key", name}); }
};

TEST_F(UnsavedWorkWindowTest, TheTitleIsMarkedWhileWorkIsUnsaved) {
    EXPECT_EQ(windowTitle(), "pixmint");
    paintCell(2, 2);
    const auto titleIs = [&](const std::string& title) {
        for (int k = 0; k < 50 && windowTitle() != title; ++k) std::this_thread::sleep_for(40ms);
        return windowTitle();
    };
    EXPECT_EQ(titleIs("*pixmint"), "*pixmint");
    ASSERT_TRUE(key("ctrl+z"));
    EXPECT_EQ(titleIs("pixmint"), "pixmint") << "undo back to the saved work";
}

TEST_F(UnsavedWorkWindowTest, QAsksFirstNGoesBackAndExitWithYQuits) {
    paintCell(2, 2);
    ASSERT_TRUE(session->xdotool({"type", "q"}));
    expectQuestion("unsaved-q-question");
    ASSERT_TRUE(key("n"));
    expectEditingScreenWithThePaintedCell("unsaved-q-back");
    EXPECT_EQ(session->waitForExit(300ms), std::nullopt) << "the editor went on";
    ASSERT_TRUE(click(15, 195));  // FILE, then its fourth entry EXIT
    ASSERT_TRUE(click(20, 153 + 4 + 8 * 3 + 2));
    expectQuestion("unsaved-exit-question");
    ASSERT_TRUE(key("y"));
    EXPECT_EQ(session->waitForExit(), 0);
    EXPECT_FALSE(session->windowExists());
    EXPECT_TRUE(recoveryCopies(home.stateFolder()).empty()) << "a confirmed quit deletes the copy";
}

// A state the editor can be in, the input that leads there, and what the window shows once it is.
struct WindowState {
    const char* name;
    std::function<bool(UnsavedWorkWindowTest&)> enter;
    std::function<bool(const UnsavedWorkWindowTest&, const RgbImage&)> shown;
};

void PrintTo(const WindowState& state, std::ostream* out) {
    *out << state.name;
}

class CloseButtonInEveryState : public UnsavedWorkWindowTest,
                                public ::testing::WithParamInterface<WindowState> {};

TEST_P(CloseButtonInEveryState, AsksOnTheEditingScreenNGoesOnAndYQuits) {
    const WindowState& state = GetParam();
    paintCell(2, 2);
    ASSERT_TRUE(state.enter(*this));
    const auto entered = [&](const RgbImage& image) { return state.shown(*this, image); };
    ASSERT_TRUE(entered(session->captureUntil(entered, "unsaved-state", 5s)))
        << state.name << " did not show; see e2e-unsaved-state.png";
    std::this_thread::sleep_for(150ms);  // the state's own loop is reading input by now
    session->pressCloseButton();
    expectQuestion("unsaved-close-question");
    ASSERT_TRUE(session->xdotool({"mouseup", "1"}));  // a drag's button, let go before answering
    ASSERT_TRUE(key("n"));
    expectEditingScreenWithThePaintedCell("unsaved-close-back");
    EXPECT_EQ(session->waitForExit(300ms), std::nullopt) << "the editor went on";
    session->pressCloseButton();
    expectQuestion("unsaved-close-again");
    ASSERT_TRUE(key("y"));
    EXPECT_EQ(session->waitForExit(), 0);
    EXPECT_FALSE(session->windowExists());
}

bool typeKeys(UnsavedWorkWindowTest& t, const std::string& keys) {
    return t.session->movePointer(t.windowX(200), t.windowY(100)) &&
           t.session->xdotool({"type", "--delay", "40", keys});
}

INSTANTIATE_TEST_SUITE_P(
    States, CloseButtonInEveryState,
    ::testing::Values(
        WindowState{"idle", [](auto&) { return true; },
                    [](const auto& e, const RgbImage& shot) { return e.editingScreen(shot); }},
        WindowState{"the FILE menu", [](auto& e) { return e.click(15, 195); },
                    [](const auto& e, const RgbImage& shot) {
                        return e.blockIs(shot, 14, 157, DefaultColour(7));  // the menu's face
                    }},
        WindowState{"INFO", [](auto& e) { return e.click(298, 174); },
                    [](const auto& e, const RgbImage& shot) {
                        return e.blockIs(shot, 80, 100, DefaultColour(7));  // the dialog's face
                    }},
        WindowState{"the colour editor",
                    [](auto& e) {
                        return e.session->movePointer(e.windowX(285), e.windowY(34)) &&
                               e.session->xdotool({"click", "3"});
                    },
                    [](const auto& e, const RgbImage& shot) {
                        return e.blockIs(shot, 80, 100, DefaultColour(7));
                    }},
        WindowState{"SET SPRITE SIZE",
                    [](auto& e) { return e.click(45, 195) && e.click(60, 129 + 4 + 8 * 2 + 2); },
                    [](const auto& e, const RgbImage& shot) {
                        return e.blockIs(shot, 72, 120, DefaultColour(7));
                    }},
        WindowState{"a LINE drag",
                    [](auto& e) {
                        return e.click(265, 19) &&
                               e.session->movePointer(e.windowX(cellX(5)), e.windowY(cellY(5))) &&
                               e.session->xdotool({"mousedown", "1"}) &&
                               e.session->movePointer(e.windowX(cellX(9)), e.windowY(cellY(7)));
                    },
                    [](const auto& e, const RgbImage& shot) { return e.editingScreen(shot); }},
        WindowState{"the LOAD prompt", [](auto& e) { return typeKeys(e, "labc"); },
                    [](const auto& e, const RgbImage& shot) { return !e.editingScreen(shot); }},
        WindowState{"the save dialogue's question",
                    [](auto& e) { return typeKeys(e, "snew") && e.key("Return"); },
                    [](const auto& e, const RgbImage& shot) { return !e.editingScreen(shot); }},
        WindowState{"the colour change prompt", [](auto& e) { return typeKeys(e, "x"); },
                    [](const auto& e, const RgbImage& shot) {
                        return e.graphicsTextAt(shot, 1, 1, "Change a color into another");
                    }},
        WindowState{"the quit question", [](auto& e) { return typeKeys(e, "q"); },
                    [](const auto& e, const RgbImage& shot) {
                        return e.graphicsTextAt(shot, 3, 1, "Quit without saving (y/n) ?");
                    }}),
    [](const ::testing::TestParamInfo<WindowState>& state) {
        std::string name;
        for (const char c : std::string(state.param.name)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST_F(UnsavedWorkWindowTest, KilledBetweenTwoCopiesTheFirstIsOfferedBackByteForByte) {
    paintCell(2, 2);
    // The first change is copied at once.
    std::vector<fs::path> copies;
    for (int k = 0; k < 100 && copies.empty(); ++k) {
        std::this_thread::sleep_for(30ms);
        copies = recoveryCopies(home.stateFolder());
    }
    ASSERT_EQ(copies.size(), 1u) << "no recovery copy in " << home.stateFolder();
    for (const auto& entry : fs::directory_iterator(directory.path())) {
        EXPECT_NE(entry.path().extension(), ".recovery") << "no copy in the working folder";
    }
    const std::vector<std::uint8_t> first = bytesOf(copies[0]);
    // The next change waits up to 10 s for its copy; the process dies before that.
    paintCell(5, 5);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(bytesOf(copies[0]), first) << "the second change is not copied yet";
    const pid_t pid = programId();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    session->waitForExit(5s);
    EXPECT_EQ(bytesOf(copies[0]), first);

    // The next start in this folder shows the copy and asks.
    startEditor();
    const auto offered = [&](const RgbImage& image) {
        return graphicsTextAt(image, 18, 1, "Bring it back (y/n) ?") &&
               graphicsTextAt(image, 4, 1, "1 sprite, in no file yet");
    };
    ASSERT_TRUE(offered(session->captureUntil(offered, "unsaved-offer", 5s)));
    ASSERT_TRUE(session->movePointer(windowX(200), windowY(100)));
    ASSERT_TRUE(key("y"));
    const auto broughtBack = [&](const RgbImage& image) {
        return editingScreen(image) && blockIs(image, cellX(2), cellY(2), DefaultColour(1)) &&
               blockIs(image, cellX(5), cellY(5), DefaultColour(0));
    };
    EXPECT_TRUE(broughtBack(session->captureUntil(broughtBack, "unsaved-brought-back", 5s)));
    EXPECT_EQ(windowTitle(), "*pixmint");

    // Saved into a file, the sprite is the copy's record byte for byte: a 12 × 12 record, the
    // copy's last 148 bytes.
    ASSERT_TRUE(session->xdotool({"type", "--delay", "40", "sback"}));
    ASSERT_TRUE(key("Return"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(key("y"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(key("z"));
    const auto editing = [&](const RgbImage& image) { return editingScreen(image); };
    ASSERT_TRUE(editing(session->captureUntil(editing, "unsaved-saved", 5s)));
    ASSERT_GE(first.size(), 148u);
    const std::vector<std::uint8_t> record(first.end() - 148, first.end());
    EXPECT_EQ(bytesOf(directory.path() / "BACK.SPR"), record);
    EXPECT_EQ(record[4 + 2 * 12 + 2], 1);
    // Saved, nothing is unsaved: "q" ends at once and the copy is gone.
    ASSERT_TRUE(session->xdotool({"type", "q"}));
    EXPECT_EQ(session->waitForExit(), 0);
    EXPECT_TRUE(recoveryCopies(home.stateFolder()).empty());
}

}  // namespace
