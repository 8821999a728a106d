// The ways out that come from outside the editor: the termination signals and the window's close
// button, in every kind of state the editor can wait in.

#include <csignal>
#include <string>
#include <thread>

#include "editor_window.h"

namespace {

// The situations enter() can produce and the parameter of the suites below. A new value needs a
// case in both nameOf() and enter(), and it is tested only once it is added to a suite's list. The
// first value differs from idle in leaving a painted cell behind, which counts as unsaved work.
enum class State {
    idleAfterPainting,
    idle,
    menu,
    drag,
    dialog,
    textScreenPrompt,
    graphicsScreenPrompt,
    numberPrompt,
    textScreenQuestion,
    graphicsScreenQuestion,
};

// The result becomes part of a test's name, so it must hold only letters and digits and be unique
// within a suite.
std::string nameOf(State state) {
    switch (state) {
        case State::idleAfterPainting:
            return "IdleAfterPainting";
        case State::idle:
            return "Idle";
        case State::menu:
            return "Menu";
        case State::drag:
            return "Drag";
        case State::dialog:
            return "Dialog";
        case State::textScreenPrompt:
            return "TextScreenPrompt";
        case State::graphicsScreenPrompt:
            return "GraphicsScreenPrompt";
        case State::numberPrompt:
            return "NumberPrompt";
        case State::textScreenQuestion:
            return "TextScreenQuestion";
        case State::graphicsScreenQuestion:
            return "GraphicsScreenQuestion";
    }
    // Reached only by a value outside the enumeration; it also gives the function a return on
    // every path, as the switch has no default.
    return "";
}

class EndingTest : public EditorWindowTest {
  protected:
    // Types keys with the pointer over the grid's empty right side, away from every button.
    bool typeAway(const std::string& keys) { return moveTo(200, 100) && type(keys); }

    // The two kinds of screen need different matchers. The caller must say which one the prompt is
    // on, as the same words on the other kind are looked for in the wrong way.
    bool seeText(bool onTextScreen, const std::string& text) {
        return shows(
            [&](const RgbImage& image) {
                return onTextScreen ? textScreenShows(image, text) : graphicsTextShows(image, text);
            },
            "text " + text);
    }

    // Puts the editor in the state, each way a user gets there, and waits until it shows.
    void enter(State state) {
        // The ASSERT macros below return from this function only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. Each case expects to begin on the
        // editing screen and returns only after its own sign has been seen.
        const auto editing = [&](const RgbImage& image) { return editingScreenShows(image); };
        switch (state) {
            case State::idleAfterPainting:
                // Grid cells are 6 pixels wide here, so pixel 15 lies in cell 15 / 6 = 2, whose
                // first pixel is 2 * 6 = 12: the one checked below.
                ASSERT_TRUE(click(15, 15));
                ASSERT_TRUE(moveTo(200, 100));
                ASSERT_TRUE(shows(
                    [&](const RgbImage& image) { return blockIs(image, 12, 12, DefaultColour(1)); },
                    "painted"));
                break;
            case State::idle:
                ASSERT_TRUE(moveTo(200, 100));
                // Nothing is clicked or typed, so a cell painted earlier stays as it was.
                ASSERT_TRUE(shows(editing, "idle"));
                break;
            case State::menu:
                ASSERT_TRUE(click(10, 195));  // FILE
                ASSERT_TRUE(shows(
                    [&](const RgbImage& image) {
                        return blockIs(image, 20, 153, DefaultColour(15)) &&
                               blockIs(image, 20, 156, DefaultColour(7));
                    },
                    "menu"));
                break;
            case State::drag:
                ASSERT_TRUE(click(267, 20));  // LINE
                // The press must wait until the tool is seen to be chosen, or it could act with
                // the tool chosen before.
                ASSERT_TRUE(shows(
                    [&](const RgbImage& image) {
                        return blockIs(image, 258, 14, DefaultColour(18));  // drawn pressed
                    },
                    "line-tool"));
                ASSERT_TRUE(moveTo(15, 15));
                // The button is still down when this case returns, so a test that goes on using
                // the editor has to release it.
                ASSERT_TRUE(session->xdotool({"mousedown", "1"}));
                // The drag shows its band once the pointer's cell changes after the drag began.
                ASSERT_TRUE(moveTo(40, 15));
                // The pause lets the editor take in the press and the first move separately.
                // Pixels 15, 40 and 50 are cells 2, 6 and 8, so even if the drag is first noticed
                // at cell 6, the next move still changes the cell.
                std::this_thread::sleep_for(100ms);
                ASSERT_TRUE(moveTo(50, 15));
                // A dotted line leaves gaps, so either of two neighbouring pixels will do. Row 12
                // is the top edge of cell row 2, and columns 30 and 31 lie in cell 5, between the
                // ends of the band.
                ASSERT_TRUE(shows(
                    [&](const RgbImage& image) {
                        // The dotted rubber band along the top of cells (2, 2) to (8, 2).
                        return blockIs(image, 30, 12, DefaultColour(15)) ||
                               blockIs(image, 31, 12, DefaultColour(15));
                    },
                    "drag"));
                break;
            case State::dialog:
                ASSERT_TRUE(click(298, 160));  // PALET
                ASSERT_TRUE(shows(
                    [&](const RgbImage& image) {
                        return blockIs(image, 100, 30, DefaultColour(15)) &&
                               blockIs(image, 73, 60, DefaultColour(7));
                    },
                    "dialog"));
                break;
            case State::textScreenPrompt:
                ASSERT_TRUE(typeAway("l"));
                ASSERT_TRUE(seeText(true, "Which sprite-file"));
                break;
            case State::graphicsScreenPrompt:
                ASSERT_TRUE(typeAway("p"));
                ASSERT_TRUE(seeText(false, "Enter PAL-file"));
                break;
            case State::numberPrompt:
                ASSERT_TRUE(typeAway("x"));
                ASSERT_TRUE(seeText(false, "Color number to change:"));
                break;
            case State::textScreenQuestion:
                ASSERT_TRUE(typeAway("s"));
                ASSERT_TRUE(seeText(true, "In which file do you wish to save"));
                // The name must be one that has no file yet, since the question awaited next is
                // about creating it. The prompt is awaited before typing so that the letters do
                // not arrive as commands.
                ASSERT_TRUE(type("fresh") && key("Return"));
                ASSERT_TRUE(seeText(true, "Do you wish to create this file"));
                break;
            case State::graphicsScreenQuestion:
                ASSERT_TRUE(click(40, 195));  // DRAW
                ASSERT_TRUE(click(50, 183));  // SAVE PALETTE
                ASSERT_TRUE(seeText(false, "Save the palette to"));
                // Here the name must belong to a palette already present, as only then does the
                // overwrite question come.
                ASSERT_TRUE(type("main") && key("Return"));
                ASSERT_TRUE(seeText(false, "Do you wish to overwrite it ?"));
                break;
        }
    }
};

using SignalCase = std::tuple<State, int>;

// Each parameter pairs a state with a signal, so a state can be tried with several signals.
class SignalTest : public EndingTest, public ::testing::WithParamInterface<SignalCase> {};

// Signals end the editor at once wherever it waits, with or without changes.
TEST_P(SignalTest, EndsTheEditorWithin100Milliseconds) {
    const auto [state, signalNumber] = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    // The state must be visible before the signal goes out; otherwise the test could end the
    // editor in an earlier state and still pass.
    ASSERT_NO_FATAL_FAILURE(enter(state));
    ASSERT_TRUE(session->signal(signalNumber));
    expectEndedWithin(100ms);
}

INSTANTIATE_TEST_SUITE_P(
    States, SignalTest,
    ::testing::Values(
        SignalCase{State::idleAfterPainting, SIGTERM}, SignalCase{State::idleAfterPainting, SIGINT},
        SignalCase{State::idleAfterPainting, SIGHUP}, SignalCase{State::menu, SIGTERM},
        SignalCase{State::menu, SIGINT}, SignalCase{State::drag, SIGTERM},
        SignalCase{State::drag, SIGINT}, SignalCase{State::dialog, SIGTERM},
        SignalCase{State::dialog, SIGINT}, SignalCase{State::textScreenPrompt, SIGTERM},
        SignalCase{State::textScreenPrompt, SIGINT}, SignalCase{State::textScreenQuestion, SIGTERM},
        SignalCase{State::textScreenQuestion, SIGINT}),
    [](const ::testing::TestParamInfo<SignalCase>& tried) {
        const int signalNumber = std::get<1>(tried.param);
        // The suffix keeps names apart when a state is listed more than once: menu with SIGINT
        // becomes "MenuInt". Whatever is neither SIGTERM nor SIGINT is called "Hup", so a fourth
        // signal needs its own branch.
        const char* name = signalNumber == SIGTERM  ? "Term"
                           : signalNumber == SIGINT ? "Int"
                                                    : "Hup";
        return nameOf(std::get<0>(tried.param)) + name;
    });

class CloseButtonTest : public EndingTest, public ::testing::WithParamInterface<State> {};

// Without changes to sprites or colours the close button ends the editor at once, as EXIT does.
TEST_P(CloseButtonTest, EndsTheEditorAsExitDoes) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(enter(GetParam()));
    session->pressCloseButton();
    expectEndedWithin(1s);
}

// The state that paints is left out, because unsaved work makes the close button ask instead of
// ending the editor.
INSTANTIATE_TEST_SUITE_P(Prompts, CloseButtonTest,
                         ::testing::Values(State::idle, State::menu, State::dialog,
                                           State::textScreenPrompt, State::graphicsScreenPrompt,
                                           State::numberPrompt, State::textScreenQuestion,
                                           State::graphicsScreenQuestion),
                         [](const ::testing::TestParamInfo<State>& tried) {
                             return nameOf(tried.param);
                         });

// Shared by the two suites below, whose parameter is the state alone.
const auto stateName = [](const ::testing::TestParamInfo<State>& tried) {
    return nameOf(tried.param);
};

class CloseButtonWithUnsavedWorkTest : public EndingTest,
                                       public ::testing::WithParamInterface<State> {
  protected:
    bool paintedCellShows(const std::string& name) {
        return shows(
            [&](const RgbImage& image) {
                // Both must hold in the same frame: the editor is back on its editing screen, and
                // the cell painted by enter() is still there.
                return editingScreenShows(image) && blockIs(image, 12, 12, DefaultColour(1));
            },
            name);
    }
};

// With a painted cell the close button asks first wherever the editor waits, over the graphics
// screen; "n" goes back to the editor with the cell still there, and "y" then quits.
TEST_P(CloseButtonWithUnsavedWorkTest, AsksFirstNGoesOnAndYQuits) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(enter(State::idleAfterPainting));
    // The second call starts from the painted sprite left by the first, so the state is reached
    // with work unsaved.
    ASSERT_NO_FATAL_FAILURE(enter(GetParam()));
    session->pressCloseButton();
    ASSERT_TRUE(seeText(false, "Quit without saving (y/n) ?"));
    ASSERT_TRUE(session->xdotool({"mouseup", "1"}));  // a drag's button, let go before answering
    ASSERT_TRUE(key("n"));
    EXPECT_TRUE(paintedCellShows("unsaved-back"));
    // An empty result means the process was still running after 300 ms, which the picture alone
    // cannot show.
    EXPECT_EQ(session->waitForExit(300ms), std::nullopt) << "the editor went on";
    // Closing again must bring the same question, so the earlier "n" neither dropped the changes
    // nor counts as a lasting answer.
    session->pressCloseButton();
    ASSERT_TRUE(seeText(false, "Quit without saving (y/n) ?"));
    ASSERT_TRUE(key("y"));
    expectEndedWithin(1s);
}

INSTANTIATE_TEST_SUITE_P(Prompts, CloseButtonWithUnsavedWorkTest,
                         ::testing::Values(State::idle, State::menu, State::drag, State::dialog,
                                           State::textScreenPrompt, State::graphicsScreenPrompt,
                                           State::numberPrompt, State::textScreenQuestion,
                                           State::graphicsScreenQuestion),
                         stateName);

// Derived for paintedCellShows() and the state parameter. The base's tests are not run for this
// class, which needs its own instantiation.
class SignalWithUnsavedWorkTest : public CloseButtonWithUnsavedWorkTest {};

// A signal ends the editor at once also with unsaved work, which the next start in the same folder
// offers back.
TEST_P(SignalWithUnsavedWorkTest, LeavesTheWorkForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(enter(State::idleAfterPainting));
    ASSERT_NO_FATAL_FAILURE(enter(GetParam()));
    ASSERT_TRUE(session->signal(SIGTERM));
    expectEndedWithin(100ms);
    // The question comes up before the editing screen does, so this start must not wait for that
    // screen.
    ASSERT_NO_FATAL_FAILURE(
        start({.environment = {}, .windowManager = false, .untilEditingScreen = false}));
    ASSERT_TRUE(seeText(false, "Bring it back (y/n) ?"));
    ASSERT_TRUE(moveTo(200, 100) && key("y"));
    EXPECT_TRUE(paintedCellShows("unsaved-brought-back"));
}

INSTANTIATE_TEST_SUITE_P(States, SignalWithUnsavedWorkTest,
                         ::testing::Values(State::idle, State::drag, State::dialog,
                                           State::textScreenPrompt, State::textScreenQuestion),
                         stateName);

}  // namespace
