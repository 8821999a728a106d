// Colours in the real window through the dialogues of the text screen: an edit made with the
// colour editor, and a LOAD PALETTE taken back with Ctrl+Z, stay as they were after LOAD and SAVE.

#include <fstream>
#include <vector>

#include "editor_window.h"

namespace {

class ColoursWindowTest : public EditorWindowTest {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    // Swatch c is in column c div 32 (5 pixels wide from x 279) and row c mod 32 (4 high); the
    // current colour's swatch carries a marker.
    bool swatchShows(int colour, Rgb8 shown) {
        const int x = 279 + (colour / 32) * 5 + 2, y = 1 + (colour % 32) * 4 + 1;
        return shows([&](const RgbImage& image) { return blockIs(image, x, y, shown); },
                     "colours-swatch", 5s);
    }
    bool typeAway(const std::string& keys) { return moveTo(200, 100) && type(keys); }
    // A press held for a while: the colour editor looks at the mouse once per slider and once for
    // its buttons in every round.
    bool heldClick(int x, int y) {
        return moveTo(x, y) && session->xdotool({"mousedown", "1", "sleep", "0.1", "mouseup", "1"});
    }
};

TEST_F(ColoursWindowTest, AColourEditedWithOkStaysThroughLoadAndSave) {
    ASSERT_TRUE(moveTo(285, 34) && session->xdotool({"click", "3"}));  // the editor on 40
    ASSERT_TRUE(
        shows([&](const RgbImage& image) { return blockIs(image, 80, 100, DefaultColour(7)); },
              "colours-editor", 5s));
    ASSERT_TRUE(heldClick(98, 90) && heldClick(100, 141));  // red to 33, OK
    const Rgb8 edited = ShownColour(33, 0, 0);
    ASSERT_TRUE(swatchShows(40, edited));
    ASSERT_TRUE(typeAway("l") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(40, edited)) << "after LOAD";
    ASSERT_TRUE(typeAway("s") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(40, edited)) << "after the save dialogue";
}

// xdotool's click sends the press and the release together, as a touchpad tap does: every slider
// still sees it, though each reads the mouse on its own.
TEST_F(ColoursWindowTest, QuickClicksOnEachTrackAndOnOkSetTheColour) {
    ASSERT_TRUE(moveTo(285, 34) && session->xdotool({"click", "3"}));  // the editor on 40
    ASSERT_TRUE(
        shows([&](const RgbImage& image) { return blockIs(image, 80, 100, DefaultColour(7)); },
              "colours-editor", 5s));
    ASSERT_TRUE(click(98, 90) && click(130, 90) && click(162, 90) && click(100, 141));
    EXPECT_TRUE(swatchShows(40, ShownColour(33, 33, 33)));
}

TEST_F(ColoursWindowTest, AnUndoneLoadPaletteStaysUndoneThroughACancelledSave) {
    std::vector<char> dark(768, 5);
    std::ofstream(directory.path() / "DARK.PAL", std::ios::binary).write(dark.data(), 768);
    ASSERT_TRUE(typeAway("p"));
    ASSERT_TRUE(type("dark") && key("Return"));
    ASSERT_TRUE(swatchShows(2, ShownColour(5, 5, 5)));
    ASSERT_TRUE(key("ctrl+z"));
    ASSERT_TRUE(swatchShows(2, DefaultColour(2)));
    ASSERT_TRUE(typeAway("s") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(2, DefaultColour(2))) << "the undone palette did not come back";
}

}  // namespace
