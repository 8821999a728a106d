/*
 * Draws the whole editing screen once through drawScreenLayout() and checks the places and colours
 * of its swatches, buttons, icons and texts. The fixture loads test glyphs and icons first,
 * because the text and icon checks compare the screen with them. Tests set fields of the global
 * editor before drawing, since the layout shows the current colour, tool and sprite as they are at
 * that moment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/editor.h"
#include "editor/core/screen_layout.h"
#include "platform/machine/font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

class ScreenLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
        // The glyphs go in from the third element of glyphStore; the first two are left as the
        // reset made them.
        std::copy(testGlyphs().begin(), testGlyphs().end(), glyphStore.begin() + 2);
        const std::vector<std::uint8_t> icons = testIconData();
        // Copies as many bytes as the test data has, so that data must never outgrow iconTable.
        std::memcpy(iconTable.data(), icons.data(), icons.size());
    }
};

// Columns are 5 pixels apart and rows 4. Colour 200 is 6 * 32 + 8, so it starts at x 279 + 6 * 5 =
// 309 and y 1 + 8 * 4 = 33.
TEST_F(ScreenLayoutTest, SwatchesStandInEightColumnsOfThirtyTwo) {
    drawScreenLayout();
    const struct {
        int colour, x, y;
    } cases[] = {{0, 279, 1}, {31, 279, 125}, {32, 284, 1}, {200, 309, 33}};
    for (const auto& c : cases) {
        for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 5; ++dx) {
                ASSERT_EQ(screenPixel(c.x + dx, c.y + dy), c.colour) << c.colour;
            }
        }
    }
    EXPECT_EQ(screenPixel(278, 0), 7) << "palette frame";
    EXPECT_EQ(screenPixel(319, 129), 7);
}

TEST_F(ScreenLayoutTest, MarkerOfColour255IsCentredOnItsSwatch) {
    editor.currentColour = 255;
    drawScreenLayout();
    for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 5; ++dx) {
            const int x = 314 + dx, y = 125 + dy;
            // A plus of five pixels around (316, 127); the rest of the swatch must keep colour
            // 255.
            const bool plus =
                (x == 316 && y >= 126 && y <= 128) || (y == 127 && x >= 315 && x <= 317);
            EXPECT_EQ(screenPixel(x, y), plus ? 15 : 255) << x << "," << y;
        }
    }
}

TEST_F(ScreenLayoutTest, PickColourMovesTheMarkerAndRewritesTheNumber) {
    drawScreenLayout();
    pickColour(255);
    EXPECT_EQ(editor.currentColour, 255);
    // Colour 1 was current, and its swatch starts at (279, 5), so its marker's middle was (281,
    // 7).
    EXPECT_EQ(screenPixel(281, 7), 1) << "old marker removed";
    EXPECT_EQ(screenPixel(316, 127), 15);
    EXPECT_EQ(screenPixel(282, 136), 255);
    EXPECT_EQ(screenPixel(298, 148), 255);
    EXPECT_TRUE(textDrawnAt("255", 302, 138, 0)) << "digits in x 302 to 319";
    // Going from three digits to one shows whether the old number is erased.
    pickColour(3);
    EXPECT_TRUE(textDrawnAt("3", 302, 138, 0));
    // The face-coloured fill (x 302 to 318) erased the old digits right of the new one.
    for (int y = 138; y < 144; ++y) {
        for (int x = 308; x < 319; ++x) ASSERT_EQ(screenPixel(x, y), 7) << x << "," << y;
    }
}

// Digits are 6 pixels wide and the number is right-aligned: 7 starts at 298, 20 at 292, and both
// end at 303.
TEST_F(ScreenLayoutTest, SpriteNumberEndsAtColumn303) {
    editor.fileLoaded = true;
    for (const auto& [number, x] : {std::pair{7, 298}, std::pair{20, 292}}) {
        editor.currentSprite = number;
        drawScreenLayout();
        EXPECT_TRUE(textDrawnAt(std::to_string(number), x, 192, 0)) << number;
    }
    EXPECT_EQ(screenPixel(275, 190), 15) << "\"<\" button";
    EXPECT_EQ(screenPixel(307, 190), 15) << "\">\" button";
    EXPECT_EQ(screenPixel(306, 190), 8) << "number box corner";
}

TEST_F(ScreenLayoutTest, WithoutALoadedFileTheNavigationPlacesArePlainMenuBar) {
    drawScreenLayout();
    for (int x = 179; x <= 318; ++x) {
        for (int y = 191; y <= 198; ++y) ASSERT_EQ(screenPixel(x, y), 7) << x << "," << y;
    }
}

// Choosing the tool of row 5 beforehand lets one drawing show both button states, pressed in that
// row and raised in the other twelve.
TEST_F(ScreenLayoutTest, MenuBarButtonsAndPanels) {
    editor.currentTool = selectAreaTool;
    drawScreenLayout();
    EXPECT_TRUE(textDrawnAt("FILE", 4, 192, 0));
    EXPECT_TRUE(textDrawnAt("DRAW", 35, 192, 0));
    EXPECT_TRUE(textDrawnAt("TOOLS", 66, 192, 0));
    EXPECT_TRUE(textDrawnAt("EDIT", 103, 192, 0));
    EXPECT_TRUE(textDrawnAt("OPTIONS", 134, 192, 0));
    EXPECT_TRUE(textDrawnAt("PALET", 283, 158, 0));
    EXPECT_TRUE(textDrawnAt("INFO", 287, 172, 0));
    EXPECT_EQ(screenPixel(30, 190), 8) << "FILE covers x 0 to 30";
    EXPECT_EQ(screenPixel(178, 190), 8) << "OPTIONS covers x 130 to 178";
    for (int row = 1; row <= 13; ++row) {
        const int top = 14 * (row - 1);
        EXPECT_EQ(screenPixel(258, top), row == 5 ? 18 : 15) << "tool button " << row;
        // Test icon r: an r-wide, 2-high image of colour 20 + r whose first pixel is see-through.
        EXPECT_EQ(screenPixel(260, top + 3), 7) << "colour 0 leaves the face";
        // The last pixel of the icon's second line. For row 5 it is at (264, 60) in colour 25, so
        // a wrong icon or width is noticed.
        EXPECT_EQ(screenPixel(260 + row - 1, top + 4), 20 + row);
    }
}

// Two digits fill x 200 to 211, so column 11 ends before the row number at 217.
TEST_F(ScreenLayoutTest, LocationShowsColumnAndRow) {
    drawLocation(11, 4, 0);
    EXPECT_TRUE(textDrawnAt("11", 200, 192, 0));
    EXPECT_TRUE(textDrawnAt("4", 217, 192, 0));
}

}  // namespace
