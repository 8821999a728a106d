// Colours in the real window through the dialogues of the text screen: an edit made with the
// colour editor, and a LOAD PALETTE taken back with Ctrl+Z, stay as they were after LOAD and SAVE.

#include <fstream>
#include <vector>

#include "editor_window.h"

namespace {

class ColoursWindowTest : public EditorWindowTest {
  public:
    bool swatchShows(int colour, Rgb8 shown) {
        // Swatch c is in column c div 32 (5 pixels wide from x 279) and row c mod 32 (4 high); the
        // current colour's swatch carries a marker.
        const int x = 279 + (colour / 32) * 5 + 2, y = 1 + (colour % 32) * 4 + 1;
        const auto check = [&](const RgbImage& image) { return blockIs(image, x, y, shown); };
        return check(session->captureUntil(check, "colours-swatch", 5s));
    }
    bool typeKeys(const std::string& keys) {
        return session->movePointer(windowX(200), windowY(100)) &&
               session->xdotool({"type", "--delay", "60", keys});
    }
    bool key(const std::string& name) { return session->xdotool({"key", name}); }
    // A press held for a while: the colour editor looks at the mouse once per slider and once for
    // its buttons in every round.
    bool heldClick(int x, int y) {
        return session->movePointer(windowX(x), windowY(y)) &&
               session->xdotool({"mousedown", "1", "sleep", "0.1", "mouseup", "1"});
    }
};

TEST_F(ColoursWindowTest, AColourEditedWithOkStaysThroughLoadAndSave) {
    ASSERT_TRUE(session->movePointer(windowX(285), windowY(34)));
    ASSERT_TRUE(session->xdotool({"click", "3"}));  // the colour editor on register 40
    const auto open = [&](const RgbImage& image) {
        return blockIs(image, 80, 100, DefaultColour(7));
    };
    ASSERT_TRUE(open(session->captureUntil(open, "colours-editor", 5s)));
    ASSERT_TRUE(heldClick(98, 90) && heldClick(100, 141));  // red to 33, OK
    const Rgb8 edited = ShownColour(33, 0, 0);
    ASSERT_TRUE(swatchShows(40, edited));
    ASSERT_TRUE(typeKeys("l") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(40, edited)) << "after LOAD";
    ASSERT_TRUE(typeKeys("s") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(40, edited)) << "after the save dialogue";
}

TEST_F(ColoursWindowTest, AnUndoneLoadPaletteStaysUndoneThroughACancelledSave) {
    std::vector<char> dark(768, 5);
    std::ofstream(directory.path() / "DARK.PAL", std::ios::binary).write(dark.data(), 768);
    ASSERT_TRUE(typeKeys("p"));
    ASSERT_TRUE(typeKeys("dark") && key("Return"));
    ASSERT_TRUE(swatchShows(2, ShownColour(5, 5, 5)));
    ASSERT_TRUE(key("ctrl+z"));
    ASSERT_TRUE(swatchShows(2, DefaultColour(2)));
    ASSERT_TRUE(typeKeys("s") && key("Return") && key("z"));
    EXPECT_TRUE(swatchShows(2, DefaultColour(2))) << "the undone palette did not come back";
}

}  // namespace
