// Holding and tapping keys and buttons in the editor's window, as the PC's loops count them: in
// passes and retraces of the 70 Hz display.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor_window.h"

namespace {

constexpr int markerColour = 40;  // pure red in the start-up colours
constexpr int wideSide = 64;
constexpr int wideCell = 2;  // the grid's cell size for it, in screen pixels
constexpr double retraceMilliseconds = 1000.0 / 70;

double retraces(std::chrono::milliseconds time) {
    return std::chrono::duration<double, std::milli>(time).count() / retraceMilliseconds;
}

std::string seconds(std::chrono::milliseconds time) {
    return std::to_string(std::chrono::duration<double>(time).count());
}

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

    // The emulated pointer shows with its tip at the screen pixel.
    bool pointerShownAt(const RgbImage& image, int x, int y) const {
        return blockIs(image, x, y, {0, 0, 0}) && blockIs(image, x + 1, y + 2, {255, 255, 255});
    }

    // A positive sign that the editor has acted on everything sent before: a tap of the right
    // arrow with the pointer on the grid's last row, which the editor takes after the keys and
    // clicks before it and answers by moving the pointer a cell right. The frame that shows the
    // pointer there shows everything the editor did before.
    void waitUntilInputTaken(int cellSide = wideCell, int rows = wideSide) {
        const int y = (rows - 1) * cellSide + 1;
        ASSERT_TRUE(moveTo(1, y));
        ASSERT_TRUE(shows([&](const RgbImage& image) { return pointerShownAt(image, 1, y); },
                          "sign-start"));
        ASSERT_TRUE(key("Right"));
        ASSERT_TRUE(shows(
            [&](const RgbImage& image) { return pointerShownAt(image, 1 + cellSide, y); }, "sign"));
    }

    // How far the marker went right (and down) since it was at the cell, in cells, modulo the
    // sprite's side.
    int markerMovedFrom(std::pair<int, int> before) {
        const auto after = markerCell();
        EXPECT_TRUE(after) << "no marker";
        if (!after) return -1;
        const int moved = (after->first - before.first) + (after->second - before.second);
        return (moved % wideSide + wideSide) % wideSide;
    }

    // Holds the left button on a tool-box row for the time; gives the scroll steps it made,
    // read from where the marker went.
    int scrollStepsOfHold(int row, std::chrono::milliseconds hold) {
        const auto before = markerCell();
        EXPECT_TRUE(before) << "no marker before";
        if (!before) return -1;
        EXPECT_TRUE(moveTo(267, (row - 1) * 14 + 6));
        EXPECT_TRUE(session->xdotool({"mousedown", "1", "sleep", seconds(hold), "mouseup", "1"}));
        // The grid shows the step of a pass that saw the button before the release; a pass
        // after the release would have made its step before a new pass reads the key.
        EXPECT_NO_FATAL_FAILURE(waitUntilInputTaken());
        return markerMovedFrom(*before);
    }

    // Holds Shift and an arrow for the time with the pointer at the screen pixel; gives the
    // pixels the sprite scrolled, read from where the marker went.
    int shiftArrowScroll(int x, int y, std::chrono::milliseconds hold) {
        const auto before = markerCell();
        EXPECT_TRUE(before) << "no marker before";
        if (!before) return -1;
        EXPECT_TRUE(moveTo(x, y));
        // xdotool waits 12 ms after each key unless told otherwise.
        EXPECT_TRUE(session->xdotool({"keydown", "--delay", "0", "shift", "keydown", "--delay", "0",
                                      "Right", "sleep", seconds(hold), "keyup", "--delay", "0",
                                      "Right", "keyup", "--delay", "0", "shift"}));
        EXPECT_NO_FATAL_FAILURE(waitUntilInputTaken());
        return markerMovedFrom(*before);
    }
};

// A step is due every 15 retraces (scroll right) or 5 (scroll up), the first 5 retraces after
// the press, and none after the release: 210 retraces in 3 s give 14 steps and 42. A late
// program may lose a retrace under load, never gain one.
TEST_F(InputTest, HoldingAScrollButtonRepeatsEveryFifteenRetraces) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    const int steps = scrollStepsOfHold(9, 3s);  // scroll right
    std::cout << "scroll right held 3 s: " << steps << " steps\n";
    EXPECT_GE(steps, 13);
    EXPECT_LE(steps, 14);
}

TEST_F(InputTest, HoldingScrollUpRepeatsEveryFiveRetraces) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 63));
    // Up moves the marker up: the steps count the rows it went, from 63 downwards.
    const int steps = wideSide - scrollStepsOfHold(8, 3s);
    std::cout << "scroll up held 3 s: " << steps << " steps\n";
    EXPECT_GE(steps, 40);
    EXPECT_LE(steps, 42);
}

// Released at every phase of its 15 retraces, a held scroll button makes no step after the
// release: a hold of t retraces gives at most the steps due by then, 1 + (t - 4) div 15 (the
// first is due 4 to 5 retraces after the press, as the first retrace comes at once), and a
// click one step.
TEST_F(InputTest, AReleasedScrollButtonStepsNoMore) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    int late = 0;
    std::string counts;
    for (int phase = 0; phase < 20; ++phase) {
        const auto hold = std::chrono::milliseconds(300 + phase * 214 / 20);
        const int steps = scrollStepsOfHold(9, hold);
        const int due = 1 + static_cast<int>((retraces(hold) - 4) / 15);
        counts += " " + std::to_string(steps) + "/" + std::to_string(due);
        if (steps > due) ++late;
        EXPECT_GE(steps, due - 1) << hold.count() << " ms";
    }
    std::cout << "scroll right, steps/due over 20 releases:" << counts << ", " << late
              << " with a step after the release\n";
    EXPECT_EQ(late, 0) << counts;
    const auto before = markerCell();
    ASSERT_TRUE(before);
    ASSERT_TRUE(click(267, 8 * 14 + 6));
    ASSERT_NO_FATAL_FAILURE(waitUntilInputTaken());
    EXPECT_EQ(markerMovedFrom(*before), 1) << "a click";
}

// The pointer's cell step by a held arrow comes at the press and then every 7 retraces while
// the key is down; the program warps the user's pointer with each step, so a step after the
// key came up shows as a pointer that moves then.
TEST_F(InputTest, AReleasedArrowStepsThePointerNoMore) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    int late = 0;
    std::string when;
    for (int phase = 0; phase < 20; ++phase) {
        ASSERT_TRUE(moveTo(1, 51));  // cell (0, 25)
        ASSERT_TRUE(shows([&](const RgbImage& image) { return pointerShownAt(image, 1, 51); },
                          "arrow-start"));
        const auto hold = std::chrono::milliseconds(200 + phase * 100 / 20);
        ASSERT_TRUE(session->xdotool({"keydown", "--delay", "0", "Right", "sleep", seconds(hold),
                                      "keyup", "--delay", "0", "Right"}));
        const auto released = std::chrono::steady_clock::now();
        auto last = session->pointerInWindow();
        std::optional<std::chrono::milliseconds> movedAfter;
        while (std::chrono::steady_clock::now() < released + 250ms) {
            const auto now = session->pointerInWindow();
            if (now != last) {
                movedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - released);
                last = now;
            }
            std::this_thread::sleep_for(1ms);
        }
        if (movedAfter && *movedAfter > 5ms) {
            ++late;
            when += " " + std::to_string(movedAfter->count()) + " ms";
        }
        const int cells = last.first / placement.scale / wideCell;
        // Steps at 0, 7, 14 ... retraces while held.
        const int due = 1 + static_cast<int>(retraces(hold) / 7);
        EXPECT_GE(cells, due - 1) << hold.count() << " ms";
        EXPECT_LE(cells, due + 1) << hold.count() << " ms";
    }
    std::cout << "held arrow over the grid: " << late << " of 20 releases with a step after" << when
              << "\n";
    EXPECT_EQ(late, 0) << when;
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

// Each tap's scroll shows without any other input coming after it (a frame held back until the
// next input would show every tap one behind), and a tap scrolls once.
TEST_F(InputTest, EachQuickShiftArrowTapScrollsOnce) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    for (int tap = 1; tap <= 3; ++tap) {
        ASSERT_TRUE(moveTo(200, 100));  // off the grid, where an arrow does not move the pointer
        ASSERT_TRUE(shows([&](const RgbImage& image) { return pointerShownAt(image, 200, 100); },
                          "tap-start"));
        ASSERT_TRUE(key("shift+Right"));
        const auto scrolled = [&](const RgbImage&) { return markerCell() == std::pair{tap, 0}; };
        EXPECT_TRUE(shows(scrolled, "tap"))
            << "tap " << tap << ": marker at " << (markerCell() ? markerCell()->first : -1);
        ASSERT_NO_FATAL_FAILURE(waitUntilInputTaken());
        EXPECT_EQ(markerCell(), (std::pair{tap, 0})) << "tap " << tap;
    }
}

// Shift with an arrow scrolls the pixels by one at the press and by one more every 7 retraces
// while held, with the pointer over the grid (where the arrow also steps the pointer) or
// elsewhere: a tap is one pixel, a second of holding 10 (70 retraces) or 11.
TEST_F(InputTest, ShiftArrowScrollsOnePixelAtThePressAndOneEverySevenRetracesHeld) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(0, 0));
    const struct {
        const char* where;
        int x, y;
    } places[] = {{"off the grid", 200, 100}, {"over the grid", 1, 51}};
    for (const auto& place : places) {
        std::string figures;
        for (const auto hold : {10ms, 30ms, 80ms}) {
            const int pixels = shiftArrowScroll(place.x, place.y, hold);
            figures += " " + std::to_string(hold.count()) + " ms: " + std::to_string(pixels);
            EXPECT_EQ(pixels, 1) << place.where << ", a tap of " << hold.count() << " ms";
        }
        const int held = shiftArrowScroll(place.x, place.y, 1s);
        const int halfHeld = shiftArrowScroll(place.x, place.y, 500ms);
        std::cout << "Shift+Right " << place.where << ":" << figures << ", 0.5 s: " << halfHeld
                  << ", 1 s: " << held << " pixels\n";
        EXPECT_GE(held, 9) << place.where;
        EXPECT_LE(held, 11) << place.where;
        EXPECT_GE(halfHeld, 5) << place.where;
        EXPECT_LE(halfHeld, 6) << place.where;
    }
}

// A pencil stroke paints every cell of its line however fast the hand goes: 16 cells of a row in
// 50, 100 and 200 ms, the pointer moved every 5 ms.
TEST_F(InputTest, AFastPencilStrokeLeavesNoGap) {
    ASSERT_NO_FATAL_FAILURE(startWithWideSprite(63, 63));
    const auto painted = [&](const RgbImage& image, int column, int row) {
        return blockIs(image, column * wideCell, row * wideCell, DefaultColour(1)) &&
               blockIs(image, column * wideCell + 1, row * wideCell + 1, DefaultColour(1));
    };
    int row = 0;
    for (const auto duration : {50ms, 100ms, 200ms}) {
        row += 10;
        const int moves = static_cast<int>(duration / 5ms);
        std::vector<std::string> stroke = {"mousedown", "1"};
        for (int i = 1; i <= moves; ++i) {
            const int x = 1 + i * 30 / moves;  // from cell 0 to cell 15
            stroke.insert(stroke.end(),
                          {"sleep", "0.005", "mousemove", std::to_string(at.x + windowX(x)),
                           std::to_string(at.y + windowY(row * wideCell + 1))});
        }
        stroke.insert(stroke.end(), {"mouseup", "1"});
        ASSERT_TRUE(moveTo(1, row * wideCell + 1));
        ASSERT_TRUE(session->xdotool(stroke));
        ASSERT_NO_FATAL_FAILURE(waitUntilInputTaken());
        const RgbImage image = session->capture();
        int cells = 0;
        std::string gaps;
        for (int column = 0; column < 16; ++column) {
            if (painted(image, column, row)) {
                ++cells;
            } else {
                gaps += " " + std::to_string(column);
            }
        }
        std::cout << "a stroke of " << duration.count() << " ms painted " << cells << " of 16 cells"
                  << (gaps.empty() ? "" : ", not" + gaps) << "\n";
        EXPECT_EQ(cells, 16) << duration.count() << " ms";
        EXPECT_FALSE(painted(image, 16, row)) << "past the stroke's end";
        for (int column = 0; column < 17; ++column) {
            EXPECT_FALSE(painted(image, column, row - 1) || painted(image, column, row + 1))
                << "off the stroke's row at column " << column;
        }
    }
}

// Esc at each typed name prompt leaves it as an empty answer does: LOAD and SAVE go on to their
// last words, the palette prompts back to the editing screen.
TEST_F(InputTest, EscLeavesEveryNamePromptAsAnEmptyAnswer) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto textScreen = [&](const std::string& text) {
        return [this, text](const RgbImage& image) { return textScreenShows(image, text); };
    };
    const auto overGraphics = [&](const std::string& text) {
        return [this, text](const RgbImage& image) { return graphicsTextShows(image, text); };
    };
    const auto editing = [this](const RgbImage& image) { return editingScreenShows(image); };
    const struct {
        const char* dialogue;
        std::function<bool()> open;
        std::function<bool(const RgbImage&)> prompted, left;
    } prompts[] = {
        {"LOAD", [&] { return type("l"); }, textScreen("Which sprite-file"),
         textScreen("Press any key to continue")},
        {"SAVE", [&] { return type("s"); }, textScreen("In which file"),
         textScreen("Press any key to continue")},
        {"LOAD PALETTE", [&] { return type("p"); }, overGraphics("Enter PAL-file"), editing},
        {"SAVE PALETTE", [&] { return click(45, 195) && click(60, 129 + 2 + 6 * 8 + 3); },
         overGraphics("Save the palette to"), editing},
    };
    for (const auto& prompt : prompts) {
        ASSERT_TRUE(moveTo(200, 100) && prompt.open()) << prompt.dialogue;
        ASSERT_TRUE(shows(prompt.prompted, "prompt")) << prompt.dialogue;
        ASSERT_TRUE(type("ab") && key("Escape"));
        EXPECT_TRUE(shows(prompt.left, "left")) << prompt.dialogue;
        ASSERT_TRUE(key("z"));  // the key LOAD and SAVE wait for; no command
        ASSERT_TRUE(shows(editing, "editing-again")) << prompt.dialogue;
    }
}

TEST_F(InputTest, AltWithALetterRunsNoCommand) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(click(15, 15));  // paints cell (2, 2)
    ASSERT_TRUE(moveTo(200, 100));
    // C fills the sprite, N clears it, Q quits, X asks for colours; with Alt none of them.
    ASSERT_TRUE(key("alt+c") && key("alt+n") && key("alt+x") && key("alt+q"));
    ASSERT_NO_FATAL_FAILURE(waitUntilInputTaken(6, 12));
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
