// The window host in a real X server, driven by real input events. The program under test is
// the host probe (tests/e2e/host_probe.cpp) unless PIXMINT_E2E_PROGRAM names another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/machine/console_font.h"
#include "window_session.h"

namespace {

constexpr int desktopWidth = 1280;  // the screen every session's Xvfb has
constexpr int desktopHeight = 1024;

// gtest builds a new fixture for each test, so each one has its own X server and a freshly started
// program, both begun by the session member before SetUp runs. The fields at, scale, left and top
// are a snapshot taken in SetUp: a test that changes the window's size must set them again before
// it uses blockIs.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can rely on a
        // started program and a mapped window.
        ASSERT_TRUE(session.waitForLine("ready", 10s)) << "the program did not start";
        ASSERT_NE(session.findWindow(), 0u) << "no window titled pixmint";
        at = session.geometry();
        // For a 960 × 600 window this is min(3, 3) = 3, with both margins 0.
        scale = std::min(at.width / 320, at.height / 200);
        left = (at.width - 320 * scale) / 2;
        top = (at.height - 200 * scale) / 2;
    }

    // The window pixel at the top left of screen pixel (x, y).
    int windowX(int x) const { return left + x * scale; }
    int windowY(int y) const { return top + y * scale; }

    // Every window pixel of the screen pixel's block has the colour.
    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const {
        // All scale × scale window pixels are compared, 9 at scale 3, so a blurred or uneven block
        // fails.
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
                if (!(PixelAt(image, windowX(x) + dx, windowY(y) + dy) == colour)) return false;
            }
        }
        return true;
    }

    bool pointerTipAt(const RgbImage& image, int x, int y) const {
        // Two pixels stand for the whole arrow, the black tip at the pointer's position and a
        // white one inside it. For (160, 100) these are (160, 100) and (161, 102).
        return blockIs(image, x, y, {0, 0, 0}) && blockIs(image, x + 1, y + 2, {255, 255, 255});
    }

    // Waits for the probe to report this pointer position and buttons.
    bool mouseReported(int x, int y, int buttons) {
        const std::string line =
            "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons);
        // Reports of other positions or buttons on the way are read and dropped, so the expected
        // reports must be asked for in the order in which they come.
        return session.waitForLine(line).has_value();
    }

    // Waits until the probe has reported every one of the lines, in any order.
    bool reported(std::vector<std::string> lines) {
        while (!lines.empty()) {
            // Every line starts with the empty text, so this takes whatever comes next. The
            // timeout is that of a single line and begins again with each one.
            const auto line = session.waitForLine("");
            if (!line) return false;
            // Strikes the line from the list if it is wanted; an unwanted line changes nothing.
            std::erase(lines, *line);
        }
        return true;
    }

    std::vector<std::string> keysUntil(std::string_view last) {
        std::vector<std::string> keys;
        // The last key serves as an end mark, so it must be one whose report does not come earlier
        // in the same test. Lines that are not key reports are left out, and if the end mark never
        // comes, the list lacks it and the comparison fails.
        for (const std::string& line : session.linesUntil(last)) {
            if (line.starts_with("key ")) keys.push_back(line);
        }
        return keys;
    }

    WindowSession session;
    WindowGeometry at;
    int scale = 1;
    int left = 0;
    int top = 0;
};

TEST_F(WindowTest, FirstWindowIsTheLargestWholeMultipleThatLeavesRoom) {
    // The scale was worked out from the window's size, so these two lines check that the first
    // window has no border at all.
    EXPECT_EQ(at.width, 320 * scale);
    EXPECT_EQ(at.height, 200 * scale);
    // 4 × 320 would fill the 1280 pixels of the desktop edge to edge.
    EXPECT_EQ(scale, 3);
    EXPECT_LT(at.width, desktopWidth);
    EXPECT_LT(at.height, desktopHeight);
}

TEST_F(WindowTest, FirstFrameShowsTheScreenThroughTheColourRegisters) {
    auto layoutShown = [&](const RgbImage& image) {
        // Sixteen bars, each 20 pixels wide: registers 0 to 15 in the upper half and 16 to 31
        // below. Bar 3 covers columns 60 to 79, with its middle at 70.
        for (int i = 0; i < 16; ++i) {
            if (!blockIs(image, i * 20 + 10, 50, DefaultColour(i))) return false;
            if (!blockIs(image, i * 20 + 10, 125, DefaultColour(16 + i))) return false;
            // Bar edges fall exactly on whole screen pixels: nothing is blurred or uneven.
            if (!blockIs(image, i * 20, 10, DefaultColour(i))) return false;
            if (!blockIs(image, i * 20 + 19, 10, DefaultColour(i))) return false;
        }
        // The four corner pixels have four different colours, so a picture that is mirrored,
        // shifted or cut off fails. The neighbour (1, 0) has colour 0, which shows that the corner
        // mark is a single pixel.
        return blockIs(image, 160, 175, ShownColour(63, 32, 5)) &&
               blockIs(image, 0, 0, DefaultColour(15)) &&
               blockIs(image, 319, 0, DefaultColour(14)) &&
               blockIs(image, 0, 199, DefaultColour(13)) &&
               blockIs(image, 319, 199, DefaultColour(12)) &&
               blockIs(image, 1, 0, DefaultColour(0)) && pointerTipAt(image, 160, 100);
    };
    const RgbImage image = session.captureUntil(layoutShown, "first-frame");
    EXPECT_TRUE(layoutShown(image)) << "see e2e-first-frame.png";
}

TEST_F(WindowTest, PointerMapsWindowCornersAndCentreToScreenPixels) {
    struct Case {
        int windowX, windowY, x, y;
    };
    // In a 960 × 600 window the last case aims at (480 + 21 + 1, 300 + 9) = (502, 309), and
    // dividing by 3 gives (167, 103). The odd extra pixel lies inside a block and must not change
    // the result. The corners show that the last window pixel, 959, still maps to 319.
    const Case cases[] = {
        {0, 0, 0, 0},
        {at.width - 1, 0, 319, 0},
        {0, at.height - 1, 0, 199},
        {at.width - 1, at.height - 1, 319, 199},
        {at.width / 2, at.height / 2, 160, 100},
        {at.width / 2 + scale * 7 + 1, at.height / 2 + scale * 3, 167, 103},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(session.movePointer(c.windowX, c.windowY));
        EXPECT_TRUE(mouseReported(c.x, c.y, 0)) << c.windowX << ", " << c.windowY;
        const auto drawn = [&](const RgbImage& image) {
            // Looks at the tip alone. The white pixel that pointerTipAt also wants would fall off
            // the screen in the cases at the right and bottom edges.
            return blockIs(image, c.x, c.y, {0, 0, 0});
        };
        EXPECT_TRUE(drawn(session.captureUntil(drawn, "pointer")))
            << "no pointer tip at " << c.x << ", " << c.y;
    }
    // The marker pixel under the pointer's old place is back: the arrow was never drawn into the
    // screen itself.
    const auto markerBack = [&](const RgbImage& image) {
        return blockIs(image, 0, 0, DefaultColour(15)) && blockIs(image, 1, 1, DefaultColour(0));
    };
    EXPECT_TRUE(markerBack(session.captureUntil(markerBack, "marker")));

    // Leaving the window, the pointer stays at the edge it left by.
    ASSERT_TRUE(session.movePointer(-40, at.height / 2 + 1));
    // The row still follows the pointer: 301 / 3 = 100, while the column is held at 0.
    EXPECT_TRUE(mouseReported(0, 100, 0));
}

TEST_F(WindowTest, ButtonsMapToBitsAndQuickClicksAreSeen) {
    ASSERT_TRUE(session.movePointer(at.width / 2, at.height / 2));
    // Waits for the move to be reported first, because each report carries position and buttons
    // together and the click reports below expect this position.
    ASSERT_TRUE(mouseReported(160, 100, 0));
    // xdotool's click sends press and release together; the program still sees the press.
    for (const auto& [button, bit] : {std::pair{"1", 1}, {"3", 2}, {"2", 4}}) {
        // X numbers the middle button 2 and the right one 3, while the program reports bit 1 for
        // left, 2 for right and 4 for middle. Hence button 3 is paired with 2, and button 2 with
        // 4.
        ASSERT_TRUE(session.xdotool({"click", button}));
        EXPECT_TRUE(mouseReported(160, 100, bit)) << "button " << button;
        EXPECT_TRUE(mouseReported(160, 100, 0)) << "button " << button;
    }
}

TEST_F(WindowTest, PointerHidesAndShowsWithTheHideCounter) {
    ASSERT_TRUE(session.movePointer(at.width / 2, at.height / 2));
    ASSERT_TRUE(mouseReported(160, 100, 0));
    ASSERT_TRUE(session.xdotool({"type", "h"}));
    const auto hidden = [&](const RgbImage& image) {
        // This pixel is white while the arrow is shown. Without it the bar behind shows through:
        // column 161 lies in bar 161 / 20 = 8 of the lower half, register 16 + 8.
        return blockIs(image, 161, 102, DefaultColour(16 + 8));
    };
    EXPECT_TRUE(hidden(session.captureUntil(hidden, "hidden-pointer")));
    ASSERT_TRUE(session.xdotool({"type", "s"}));
    const auto shown = [&](const RgbImage& image) { return pointerTipAt(image, 160, 100); };
    EXPECT_TRUE(shown(session.captureUntil(shown, "shown-pointer")));
}

TEST_F(WindowTest, SetPositionWarpsTheUsersPointer) {
    ASSERT_TRUE(session.movePointer(at.width / 2, at.height / 2));
    ASSERT_TRUE(mouseReported(160, 100, 0));
    ASSERT_TRUE(session.xdotool({"type", "w"}));
    // Has to be seen before the relative move below, which would otherwise start from the old
    // place.
    ASSERT_TRUE(mouseReported(100, 50, 0));
    // The user's pointer went there too: a small move from it lands next to (100, 50).
    ASSERT_TRUE(session.xdotool({"mousemove_relative", "--", std::to_string(scale), "0"}));
    // Moving by scale window pixels is one screen pixel, so 100 becomes 101. Had the program
    // changed only its own idea of the position, the move would have started at the centre and
    // given (161, 100).
    EXPECT_TRUE(mouseReported(101, 50, 0));
}

TEST_F(WindowTest, KeysReachTheProgramAsThePcBufferKeepsThem) {
    // Keys with a character give one number, such as 13 for Return and 26 for Ctrl+Z. Keys without
    // one give a 0 and then their scan code, such as 0 72 for Up.
    ASSERT_TRUE(session.xdotool({"key", "Return", "Escape", "BackSpace", "Tab", "space", "ctrl+a",
                                 "ctrl+z", "Up", "Down", "Left", "Right", "F1", "Delete"}));
    // The "!" is code 33, the end mark keysUntil waits for below.
    ASSERT_TRUE(session.xdotool({"type", "Hi!"}));
    const std::vector<std::string> expected = {
        "key 13",   "key 27",   "key 8",    "key 9",    "key 32",   "key 1",  "key 26",  "key 0 72",
        "key 0 80", "key 0 75", "key 0 77", "key 0 59", "key 0 83", "key 72", "key 105", "key 33"};
    // Compares the whole list, so a key that is lost, doubled or out of order fails the test.
    EXPECT_EQ(keysUntil("key 33"), expected);
}

TEST_F(WindowTest, AltKeysReachTheProgramAsAZeroAndTheirBiosCode) {
    ASSERT_TRUE(
        session.xdotool({"key", "alt+c", "alt+q", "alt+shift+n", "alt+1", "alt+minus", "alt+F2",
                         "alt+Left", "ctrl+Right", "shift+F1", "ctrl+Return", "ctrl+alt+Left"}));
    ASSERT_TRUE(session.xdotool({"type", "!"}));
    // With Ctrl and Alt both held, Alt's code.
    const std::vector<std::string> expected = {"key 0 46",  "key 0 16",  "key 0 49",  "key 0 120",
                                               "key 0 130", "key 0 105", "key 0 155", "key 0 116",
                                               "key 0 84",  "key 10",    "key 0 155", "key 33"};
    EXPECT_EQ(keysUntil("key 33"), expected);
}

TEST_F(WindowTest, AltGrStillTypesTheCharactersOfLayoutsThatNeedIt) {
    // The layout changes while the program is already running, so the program has to follow the
    // switch as well.
    ASSERT_TRUE(session.setKeyboardLayout("de"));
    // ISO_Level3_Shift is X's name for the AltGr key. The same Q key must give the character 64
    // with it and the pair 0 16 with the left Alt, so the two modifiers may not be treated alike.
    ASSERT_TRUE(session.xdotool(
        {"key", "ISO_Level3_Shift+q", "less", "ISO_Level3_Shift+less", "alt+q", "shift+2"}));
    ASSERT_TRUE(session.xdotool({"type", "!"}));
    // @ and | by AltGr with their keys' scan codes, < from its own key, the left Alt's Q, and
    // the German Shift+2.
    const std::vector<std::string> expected = {"key 64",   "key 60", "key 124",
                                               "key 0 16", "key 34", "key 33"};
    EXPECT_EQ(keysUntil("key 33"), expected);
}

TEST_F(WindowTest, ScanCodeShowsTheMakeCodeOfATapBeforeItsReleaseCode) {
    ASSERT_TRUE(session.xdotool({"key", "Escape"}));
    // A release code is the make code plus 128: 1 and 129 for Escape, 72 and 200 for Up. "scan 1"
    // is also the start of "scan 129", so if the make code were missing, this wait would take the
    // release code and the next one would time out.
    EXPECT_TRUE(session.waitForLine("scan 1"));
    EXPECT_TRUE(session.waitForLine("scan 129"));
    ASSERT_TRUE(session.xdotool({"key", "Up"}));
    EXPECT_TRUE(session.waitForLine("scan 72"));
    EXPECT_TRUE(session.waitForLine("scan 200"));
}

TEST_F(WindowTest, ShiftBitsFollowBothShiftKeys) {
    // The probe reads the scan code and the shift bits at different moments of its pass, so the
    // two reports of one key may come in either order.
    const struct {
        const char* action;
        const char* key;
        std::vector<std::string> reports;
    } steps[] = {
        {"keydown", "Shift_L", {"scan 42", "shift 2"}},
        {"keydown", "Shift_R", {"scan 54", "shift 3"}},
        {"keyup", "Shift_L", {"scan 170", "shift 1"}},
        {"keyup", "Shift_R", {"scan 182", "shift 0"}},
    };
    // The steps build on one another and must stay in this order. Left shift is bit 2 and right
    // shift bit 1, so both held give 3, and letting go of the left leaves 1. The release codes are
    // 42 + 128 = 170 and 54 + 128 = 182.
    for (const auto& step : steps) {
        ASSERT_TRUE(session.xdotool({step.action, step.key}));
        EXPECT_TRUE(reported(step.reports)) << step.action << " " << step.key;
    }
}

TEST_F(WindowTest, HeldKeyRepeatsThroughTheBuffer) {
    // One xdotool call holds x for 1.2 seconds and then types y, whose code 121 is the end mark.
    ASSERT_TRUE(session.xdotool({"keydown", "x", "sleep", "1.2", "keyup", "x", "key", "y"}));
    const std::vector<std::string> keys = keysUntil("key 121");
    const auto repeats = std::count(keys.begin(), keys.end(), "key 120");
    // The press itself is one of the three, so at least two repeats are needed. The bound is low
    // because the exact count depends on the server's repeat delay and rate.
    EXPECT_GE(repeats, 3) << "the window system's repeat should have typed x again";
}

TEST_F(WindowTest, BufferHoldsFifteenKeysAndDropsTheRest) {
    ASSERT_TRUE(session.xdotool({"type", "k"}));
    // The letters may be sent only after this line, when the program has stopped taking keys out;
    // before that some would be read and the count would come out lower.
    ASSERT_TRUE(session.waitForLine("holding keys"));
    ASSERT_TRUE(session.xdotool({"type", "--delay", "20", "abcdefghijklmnopqrst"}));
    // Twenty letters were typed, a to t: 15 are kept and 5 dropped.
    EXPECT_EQ(session.waitForLine("buffered"), "buffered 15");
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndNeverReachesTheProgram) {
    // Kept aside because at is overwritten below, and the second toggle must restore exactly this
    // place and size.
    const WindowGeometry windowed = at;
    // With no window manager the window fills the display itself, and the picture follows.
    const auto cornersShown = [&](const RgbImage& image) {
        return blockIs(image, 0, 0, DefaultColour(15)) &&
               blockIs(image, 319, 199, DefaultColour(12)) &&
               blockIs(image, 1, 0, DefaultColour(0));
    };
    ASSERT_TRUE(session.xdotool({"key", "alt+Return"}));
    ASSERT_TRUE(session.waitForGeometry({0, 0, desktopWidth, desktopHeight}))
        << "not full screen: " << session.geometry().width << "x" << session.geometry().height;
    // blockIs works from the fixture's fields, so they are brought up to the new size before the
    // picture is checked.
    at = session.geometry();
    scale = 4;  // 1280 / 320; 1024 / 200 would be 5
    left = 0;
    // (1024 - 800) / 2 = 112 rows of border above and below the picture.
    top = (desktopHeight - 200 * 4) / 2;
    EXPECT_TRUE(cornersShown(session.captureUntil(cornersShown, "full-screen")));

    ASSERT_TRUE(session.xdotool({"key", "alt+Return"}));
    EXPECT_TRUE(session.waitForGeometry(windowed)) << "not the window it was";
    at = session.geometry();
    scale = 3;
    // Back at 960 × 600 the picture fills the window again, without borders.
    left = top = 0;
    EXPECT_TRUE(cornersShown(session.captureUntil(cornersShown, "windowed-again")));

    ASSERT_TRUE(session.xdotool({"key", "x"}));
    // Covers all key reports since the start of the test, so an Alt+Enter that had got through
    // would stand in the list before x.
    EXPECT_EQ(keysUntil("key 120"), std::vector<std::string>{"key 120"});
}

TEST_F(WindowTest, ResizedWindowKeepsAWholeScaleCentredWithBlackBorders) {
    ASSERT_TRUE(
        session.xdotool({"windowsize", std::to_string(session.findWindow()), "1000", "700"}));
    // 3 × (320 × 200) fits 1000 × 700: 20 pixels of border left and right, 50 above and below.
    scale = 3;
    left = 20;
    top = 50;
    const auto letterboxed = [&](const RgbImage& image) {
        // The size comes first, because an early capture may still show the old window. The
        // picture covers columns 20 to 979 and rows 50 to 649, so 19, 980, 49 and 650 are the
        // border pixels that touch it on each side.
        return image.width == 1000 && image.height == 700 &&
               PixelAt(image, 19, 350) == Rgb8{0, 0, 0} &&
               PixelAt(image, 500, 49) == Rgb8{0, 0, 0} &&
               PixelAt(image, 980, 350) == Rgb8{0, 0, 0} &&
               PixelAt(image, 500, 650) == Rgb8{0, 0, 0} &&
               blockIs(image, 0, 0, DefaultColour(15)) &&
               blockIs(image, 319, 199, DefaultColour(12)) &&
               blockIs(image, 30, 50, DefaultColour(1));
    };
    EXPECT_TRUE(letterboxed(session.captureUntil(letterboxed, "letterboxed")));

    // A drawn box and a changed colour register show exactly, edges included.
    ASSERT_TRUE(session.xdotool({"type", "dp"}));
    const Rgb8 green = DefaultColour(10);
    const auto changed = [&](const RgbImage& image) {
        // The box covers columns 100 to 139 and rows 60 to 89. Just outside it the bars must be
        // untouched: column 99 is bar 99 / 20 = 4, column 140 is bar 7, and columns 120 and 139
        // are bar 6. The pixel at (30, 50) lies in bar 1, which showed register 1's default colour
        // before.
        return blockIs(image, 100, 60, green) && blockIs(image, 139, 89, green) &&
               blockIs(image, 99, 60, DefaultColour(4)) &&
               blockIs(image, 140, 89, DefaultColour(7)) &&
               blockIs(image, 139, 90, DefaultColour(6)) &&
               blockIs(image, 120, 59, DefaultColour(6)) &&
               blockIs(image, 30, 50, ShownColour(63, 63, 0));
    };
    EXPECT_TRUE(changed(session.captureUntil(changed, "changed")));
}

TEST_F(WindowTest, TypedLineShowsOnTheTextScreenWithABlinkingCursor) {
    ASSERT_TRUE(session.xdotool({"type", "t"}));
    ASSERT_TRUE(session.xdotool({"type", "hello"}));
    ASSERT_TRUE(session.xdotool({"key", "Return"}));
    // The program reports the line after Return, so from here on the text screen holds the
    // finished answer.
    EXPECT_EQ(session.waitForLine("line"), "line hello");

    // The 640 × 400 text screen at the largest whole scale that fits.
    const int textScale = std::max(1, std::min(at.width / 640, at.height / 400));
    // In a 960 × 600 window the text scale is 1, which gives left 160 and top 100.
    const int textLeft = (at.width - 640 * textScale) / 2;
    const int textTop = (at.height - 400 * textScale) / 2;
    const std::string rows[] = {"host probe", "Name? hello", "Thanks"};
    const Rgb8 ink{0xAA, 0xAA, 0xAA}, paper{0, 0, 0};
    const auto textShown = [&](const RgbImage& image) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 12; ++column) {
                // Twelve columns are one more than the longest row, "Name? hello" with 11
                // characters. Shorter rows are filled up with spaces, so a stray character right
                // after the text fails too.
                const char c =
                    column < static_cast<int>(rows[row].size()) ? rows[row][column] : ' ';
                const std::uint8_t* glyph = ConsoleGlyphs() + static_cast<unsigned char>(c) * 8;
                for (int r = 0; r < 16; ++r) {
                    for (int k = 0; k < 8; ++k) {
                        // Ink must be exactly this grey, and each of the glyph's 8 rows covers two
                        // rows of the cell.
                        const Rgb8 expected = (glyph[r / 2] & (0x80 >> k)) ? ink : paper;
                        const int x = textLeft + (column * 8 + k) * textScale;
                        const int y = textTop + (row * 16 + r) * textScale;
                        if (!(PixelAt(image, x, y) == expected)) return false;
                    }
                }
            }
        }
        // The pointer is hidden and the graphics picture gone.
        return PixelAt(image, at.width / 2, at.height / 2) == paper &&
               PixelAt(image, textLeft + 2 * 20 * textScale, textTop + 300 * textScale) == paper;
    };
    EXPECT_TRUE(textShown(session.captureUntil(textShown, "text-screen")));

    // The cursor waits at the start of row 4 as an underline in the cell's last two rows.
    const int cursorX = textLeft + 3 * textScale, cursorY = textTop + (3 * 16 + 15) * textScale;
    // Row 4 begins 3 * 16 = 48 text rows down, and 15 more reach the last row of its cell. At
    // scale 1 with left 160 and top 100 that is the window pixel (163, 163).
    const auto lit = [&](const RgbImage& image) { return PixelAt(image, cursorX, cursorY) == ink; };
    const auto dark = [&](const RgbImage& image) {
        return PixelAt(image, cursorX, cursorY) == paper;
    };
    // Lit, dark and lit again takes a real blink: a steady cursor fails the second check and a
    // missing one the first. Each phase has to turn up within captureUntil's default of 2 seconds.
    EXPECT_TRUE(lit(session.captureUntil(lit, "cursor-lit")));
    EXPECT_TRUE(dark(session.captureUntil(dark, "cursor-dark")));
    EXPECT_TRUE(lit(session.captureUntil(lit, "cursor-lit-again")));
}

TEST_F(WindowTest, QuitKeyEndsWithExitCodeZeroAndTheWindowGone) {
    // Sounds first: without an audio device they are silence, never an error.
    ASSERT_TRUE(session.xdotool({"type", "b"}));
    // Code 98 is "b". Its report shows that the program is still running and reading keys after
    // the request for a sound.
    ASSERT_TRUE(session.waitForLine("key 98"));
    ASSERT_TRUE(session.xdotool({"type", "q"}));
    // waitForExit gives nothing for death by a signal, so a crash while closing cannot pass as
    // exit code 0.
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_FALSE(session.windowExists());
}

TEST_F(WindowTest, CloseButtonEndsTheProgramAsExitDoes) {
    session.pressCloseButton();
    // The message only asks the program to close, so code 0 shows that it ended by itself and was
    // not cut off from the display.
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_FALSE(session.windowExists());
}

TEST(WindowHostTest, DisplayThatCannotBeOpenedEndsWithOneLineAndExitCodeOne) {
    // Uses ChildProcess directly, since a WindowSession would start a server and supply a display
    // that works. Standard error is kept by default, which the checks below need.
    ChildProcess program({WindowSession::programPath()}, ProgramEnvironment(":65000"));
    EXPECT_EQ(program.waitForExit(10s), 1);
    // The process has ended by now, so this reads what is left in the pipe and stops at end of
    // file, normally well before the second is over.
    const std::string errors = program.errorOutput(1s);
    EXPECT_TRUE(errors.starts_with("pixmint: cannot open the display")) << errors;
    // Counts newlines, so a second message from the program or a library fails the test even when
    // the first line is right.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
