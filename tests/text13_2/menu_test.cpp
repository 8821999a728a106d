#include "text13_2/menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/block_font.h"
#include "tests/support/machine_test.h"

namespace {

using Pixels = std::vector<Pixel>;
using Warps = std::vector<std::pair<int, int>>;

constexpr int background = 9, face = 7, light = 15, dark = 18, corner = 8, highlight = 1;
constexpr std::string_view fileMenu = "NEW`LOAD`SAVE`EXIT";

// The FILE menu at (10, 153) with the 6 × 6 font: a frame 32 wide and 36 high, entries 8 rows
// apart with their glyphs from row 157 and column 15; the highlight of entry k is the outline
// from (13, 155 + 8(k − 1)) to (39, 155 + 8k); the pointer is over the menu in columns 13 to 36
// and rows 155 to 186.
class MenuTest : public GraphicsTest {
  protected:
    static constexpr int menuX = 10, menuY = 153;

    void SetUp() override {
        GraphicsTest::SetUp();
        FillRect(0, 0, 320, 200, background);
        SetFont(6, 6, BlockFont6x6());
        machine.mouse.hideCounter = 0;
        pointAt(20, 158);  // over entry 1
    }

    static void pointAt(int x, int y) {
        machine.mouse.x = x;
        machine.mouse.y = y;
    }

    static std::optional<int> open(ScriptedHost& host, std::string_view text = fileMenu) {
        return host.evaluate([text] { return PullDownMenu(menuX, menuY, text); });
    }

    // Keeps a copy of the screen at this point of the script.
    ScriptedHost& snapshot(ScriptedHost& host) {
        return host.then([this] { shots.push_back(machine.framebuffer); });
    }

    static int at(const ScreenPixels& shot, int x, int y) { return shot[y * screenWidth + x]; }

    // The highlight of entry k starts with its bottom side from column 13, in the style 0x7777:
    // one pixel skipped, then three set. Its first pixel is set all the same, by the last plot
    // of the left side, which ends there.
    static void expectHighlighted(const ScreenPixels& shot, int k) {
        const int row = menuY + 2 + 8 * k;
        for (int i = 0; i < 16; ++i) {
            const int expected = i % 4 == 0 && i != 0 ? face : highlight;
            EXPECT_EQ(at(shot, 13 + i, row), expected) << "entry " << k << " column " << 13 + i;
        }
    }

    std::vector<ScreenPixels> shots;
};

TEST_F(MenuTest, TheFileMenuCoversColumns10To42AndRows153To189) {
    ScriptedHost host;
    host.escape();
    EXPECT_EQ(open(host), 0);
    EXPECT_EQ(PixelsOfColour(background).size(), 64000u - 33u * 37u);
    EXPECT_TRUE(AreaIs(10, 153, 41, 153, light));
    EXPECT_TRUE(AreaIs(10, 153, 10, 188, light));
    EXPECT_EQ(GetPixel(42, 153), corner);
    EXPECT_EQ(GetPixel(10, 189), corner);
    EXPECT_TRUE(AreaIs(11, 189, 42, 189, dark));
    EXPECT_TRUE(AreaIs(42, 154, 42, 189, dark));
}

TEST_F(MenuTest, EntriesStartAtColumn15AndRows157To181InColour0) {
    ScriptedHost host;
    host.escape();
    open(host);
    EXPECT_TRUE(AreaIs(15, 157, 32, 162, 0));  // NEW
    EXPECT_TRUE(AreaIs(15, 165, 38, 170, 0));  // LOAD
    EXPECT_TRUE(AreaIs(15, 173, 38, 178, 0));  // SAVE
    EXPECT_TRUE(AreaIs(15, 181, 38, 186, 0));  // EXIT
    EXPECT_EQ(PixelsOfColour(0).size(), (3u + 4u + 4u + 4u) * 36u);
}

TEST_F(MenuTest, OpensWithEntry1HighlightedInColour1WithTheStyle7777) {
    ScriptedHost host;
    snapshot(host).escape();
    open(host);
    ASSERT_EQ(shots.size(), 1u);
    expectHighlighted(shots[0], 1);
    const Pixels lit = PixelsOfColour(shots[0], highlight);
    ASSERT_FALSE(lit.empty());
    for (const Pixel p : lit) {
        const bool onOutline = p.x == 13 || p.x == 39 || p.y == 155 || p.y == 163;
        const bool inBox = p.x >= 13 && p.x <= 39 && p.y >= 155 && p.y <= 163;
        EXPECT_TRUE(onOutline && inBox) << p.x << "," << p.y;
    }
    EXPECT_EQ(PixelsOfColour(shots[0], 0).size(), 15u * 36u);  // no glyph pixel touched
}

TEST_F(MenuTest, TheHighlightFollowsThePointerAndLeavesWithIt) {
    ScriptedHost host;
    snapshot(host.moveTo(30, 180));  // entry 4
    snapshot(host.moveTo(30, 174));  // entry 3
    snapshot(host.moveTo(100, 100)).escape();
    open(host);
    ASSERT_EQ(shots.size(), 3u);
    expectHighlighted(shots[0], 4);
    expectHighlighted(shots[1], 3);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NE(at(shots[1], 13 + i, 187), highlight) << "entry 4";
    }
    EXPECT_TRUE(PixelsOfColour(shots[2], highlight).empty());
    // Removing a highlight gives back the face on every pixel it set: the inside of the frame is
    // face and glyphs only, as when the menu was drawn.
    const std::size_t inside = 31u * 35u;
    EXPECT_EQ(PixelsOfColour(shots[2], face).size() + PixelsOfColour(shots[2], 0).size(), inside);
}

TEST_F(MenuTest, WithThePointerOutsideTheHighlightGoesInTheFirstPass) {
    pointAt(100, 100);
    ScriptedHost host;
    // Poll 1 waits for the buttons, polls 2 and 3 are the key and the pointer of the first pass;
    // the snapshot at poll 4 sees the screen as the first pass left it.
    snapshot(host.after(4)).escape();
    open(host);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(PixelsOfColour(shots[0], highlight).empty());
}

struct KeyCase {
    const char* name;
    std::vector<std::uint8_t> arrows;
    int chosen;
    Warps warps;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuCursorKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuCursorKeys, MoveTheHighlightWithWrapAroundAndTakeThePointerAlong) {
    ScriptedHost host;
    for (const std::uint8_t arrow : GetParam().arrows) host.arrow(arrow);
    host.enter();
    EXPECT_EQ(open(host), GetParam().chosen);
    EXPECT_EQ(host.warps(), GetParam().warps);
    if (!GetParam().warps.empty()) {
        EXPECT_EQ(machine.mouse.x, GetParam().warps.back().first);
        EXPECT_EQ(machine.mouse.y, GetParam().warps.back().second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuCursorKeys,
    ::testing::Values(KeyCase{"none", {}, 1, {}},
                      KeyCase{"down", {scan_code::down}, 2, {{20, 165}}},
                      KeyCase{"upWrapsToTheLast", {scan_code::up}, 4, {{20, 181}}},
                      KeyCase{"upThenDownWrapsToTheFirst",
                              {scan_code::up, scan_code::down},
                              1,
                              {{20, 181}, {20, 157}}},
                      KeyCase{"downThreeTimes",
                              {scan_code::down, scan_code::down, scan_code::down},
                              4,
                              {{20, 165}, {20, 173}, {20, 181}}},
                      KeyCase{"otherKeysAreIgnored", {scan_code::left, scan_code::right}, 1, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuTest, CursorKeysDoNothingWhileNoEntryIsHighlighted) {
    pointAt(100, 100);
    ScriptedHost host;
    host.arrow(scan_code::down).arrow(scan_code::up).enter();
    EXPECT_EQ(open(host), 0);
    EXPECT_TRUE(host.warps().empty());
}

TEST_F(MenuTest, SpaceChoosesTheHighlightedEntry) {
    ScriptedHost host;
    host.arrow(scan_code::down).type(" ");
    EXPECT_EQ(open(host), 2);
}

TEST_F(MenuTest, EnterOrSpaceWithNothingHighlightedGive0) {
    pointAt(100, 100);
    ScriptedHost enter;
    enter.enter();
    EXPECT_EQ(open(enter), 0);
    ScriptedHost space;
    space.type(" ");
    EXPECT_EQ(open(space), 0);
}

TEST_F(MenuTest, EscGives0EvenWithAnEntryHighlighted) {
    ScriptedHost host;
    host.arrow(scan_code::down).escape();
    EXPECT_EQ(open(host), 0);
}

TEST_F(MenuTest, AClickReturnsOnlyAfterTheRelease) {
    ScriptedHost host;
    host.moveTo(20, 174).press().wait(30).moveTo(20, 158).release();
    EXPECT_EQ(open(host), 3);  // the entry under the pointer when the button went down
    EXPECT_EQ(machine.mouse.buttons, 0);
    EXPECT_TRUE(host.finished());
}

struct ClickCase {
    int x, y, chosen;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << "(" << c.x << ", " << c.y << ") gives " << c.chosen;
}

class MenuClicks : public MenuTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MenuClicks, ReturnTheEntryUnderThePointerOr0) {
    ScriptedHost host;
    host.click(GetParam().x, GetParam().y, 1);
    EXPECT_EQ(open(host), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(BorderColumns, MenuClicks,
                         ::testing::Values(ClickCase{10, 158, 0}, ClickCase{11, 158, 0},
                                           ClickCase{12, 158, 0}, ClickCase{13, 158, 1},
                                           ClickCase{36, 158, 1}, ClickCase{37, 158, 0},
                                           ClickCase{42, 158, 0}));

INSTANTIATE_TEST_SUITE_P(Rows, MenuClicks,
                         ::testing::Values(ClickCase{20, 153, 0}, ClickCase{20, 154, 0},
                                           ClickCase{20, 155, 1}, ClickCase{20, 162, 1},
                                           ClickCase{20, 163, 2}, ClickCase{20, 171, 3},
                                           ClickCase{20, 186, 4}, ClickCase{20, 187, 0},
                                           ClickCase{20, 189, 0}));

TEST_F(MenuTest, TheRightButtonChoosesLikeTheLeft) {
    ScriptedHost host;
    host.click(20, 166, 2);
    EXPECT_EQ(open(host), 2);
}

TEST_F(MenuTest, AButtonHeldWhenTheMenuOpensChoosesNothing) {
    machine.mouse.buttons = 1;  // still down from the click that opened the menu
    ScriptedHost host;
    snapshot(host).release().escape();
    EXPECT_EQ(open(host), 0);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(PixelsOfColour(shots[0], face).empty());  // not drawn before the release
    EXPECT_FALSE(PixelsOfColour(face).empty());
}

TEST_F(MenuTest, LeavesThePointerVisibleAsItWas) {
    ScriptedHost host;
    host.arrow(scan_code::down).moveTo(100, 100).escape();
    open(host);
    EXPECT_EQ(machine.mouse.hideCounter, 0);
}

struct LayoutCase {
    const char* name;
    std::string text;
    int width, height;  // of the frame
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuLayout : public MenuTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MenuLayout, SizesTheFrameToTheEntries) {
    ScriptedHost host;
    host.escape();
    open(host, GetParam().text);
    EXPECT_EQ(GetPixel(menuX + GetParam().width, menuY), corner);
    EXPECT_EQ(GetPixel(menuX, menuY + GetParam().height), corner);
    EXPECT_EQ(GetPixel(menuX + GetParam().width + 1, menuY), background);
    EXPECT_EQ(GetPixel(menuX, menuY + GetParam().height + 1), background);
}

// The width is 6 × (longest entry) + 8 and the height 8 × (entries) + 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuLayout,
    ::testing::Values(LayoutCase{"fileMenu", std::string(fileMenu), 32, 36},
                      LayoutCase{"noSeparator", "HELLO", 38, 12},
                      LayoutCase{"trailingAccentAddsNoEntry", "A`BB`", 20, 20},
                      LayoutCase{"carriageReturns", "AB\rC\rD", 20, 28},
                      LayoutCase{"twoSeparatorsMakeAnEmptyEntry", "A``B", 14, 28},
                      LayoutCase{"braceCountsInTheWidth", "NEW`{LOAD", 38, 20}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuTest, TheRestOfAnEntryAfterABraceIsDrawnInColour8) {
    ScriptedHost host;
    host.escape();
    open(host, "NEW`LO{AD");
    EXPECT_TRUE(AreaIs(15, 165, 26, 170, 0));       // "LO" in colour 0
    EXPECT_TRUE(AreaIs(27, 165, 38, 170, corner));  // "AD" in colour 8, the brace taking no room
    EXPECT_EQ(GetPixel(39, 165), face);
}

}  // namespace
