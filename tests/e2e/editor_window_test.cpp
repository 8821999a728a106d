// What a user first does with the editor in its window.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_window.h"
#include "platform/machine/console_font.h"

namespace {

namespace fs = std::filesystem;

TEST_F(EditorWindowTest, FirstFrameShowsTheEditingScreenInTheStartUpColours) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto layoutShown = [&](const RgbImage& image) {
        return blockIs(image, 286, 34, DefaultColour(40)) &&  // swatch 40, pure red
               blockIs(image, 281, 7, DefaultColour(15)) &&   // the marker on colour 1
               blockIs(image, 290, 140, DefaultColour(1)) &&  // the current colour panel
               blockIs(image, 258, 0, DefaultColour(18)) &&   // PENCIL pressed: dark top edge
               blockIs(image, 258, 14, DefaultColour(15)) &&  // LINE raised
               blockIs(image, 250, 195, DefaultColour(7)) &&  // menu bar face
               blockIs(image, 72, 30, DefaultColour(7)) &&    // the grid's border at x 72
               blockIs(image, 30, 30, DefaultColour(0));      // a cell of the 12 x 12 sprite
    };
    EXPECT_TRUE(layoutShown(session->captureUntil(layoutShown, "editor-first-frame", 5s)))
        << "see e2e-editor-first-frame.png";
}

TEST_F(EditorWindowTest, PencilPaintsTheCellUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(click(15, 15));
    ASSERT_TRUE(session->movePointer(windowX(200), windowY(100)));  // the arrow off the cell
    const auto painted = [&](const RgbImage& image) {
        // Cell (2, 2) at cell size 6: screen pixels 12 to 17.
        return blockIs(image, 12, 12, DefaultColour(1)) &&
               blockIs(image, 16, 16, DefaultColour(1)) && blockIs(image, 18, 18, DefaultColour(0));
    };
    EXPECT_TRUE(painted(session->captureUntil(painted, "editor-pencil", 3s)));
}

TEST_F(EditorWindowTest, LoadShowsTheTypedNameOnTheTextScreenAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session->movePointer(windowX(200), windowY(100)));
    ASSERT_TRUE(session->xdotool({"type", "--delay", "40", "lship"}));
    const int textScale = placement.textScale;
    const int textLeft = placement.textLeft;
    const int textTop = placement.textTop;
    // Row 3 of the text screen: the prompt (code 16 and a blank) and the typed name.
    const std::string row = "\x10 ship";
    const auto typedShown = [&](const RgbImage& image) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::uint8_t* glyph =
                ConsoleGlyphs() + static_cast<unsigned char>(row[column]) * 8;
            for (int r = 0; r < 16; ++r) {
                for (int k = 0; k < 8; ++k) {
                    const bool ink = glyph[r / 2] & (0x80 >> k);
                    const int x = textLeft + (static_cast<int>(column) * 8 + k) * textScale;
                    const int y = textTop + (2 * 16 + r) * textScale;
                    if ((PixelAt(image, x, y) == Rgb8{0, 0, 0}) == ink) return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(typedShown(session->captureUntil(typedShown, "editor-load-prompt", 5s)));
    ASSERT_TRUE(session->xdotool({"key", "Return"}));
    ASSERT_TRUE(session->xdotool({"key", "z"}));
    const auto editingScreen = [&](const RgbImage& image) {
        return blockIs(image, 250, 195, DefaultColour(7));
    };
    EXPECT_TRUE(editingScreen(session->captureUntil(editingScreen, "editor-back", 5s)));
    EXPECT_FALSE(fs::exists(directory.path() / "SHIP.SPR")) << "the missing file is not left";
}

TEST_F(EditorWindowTest, QuitKeyEndsWithExitCodeZeroAndTheWindowGone) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(session->movePointer(windowX(200), windowY(100)));
    ASSERT_TRUE(session->xdotool({"type", "q"}));
    EXPECT_EQ(session->waitForExit(), 0);
    EXPECT_FALSE(session->windowExists());
}

TEST_F(EditorWindowTest, ASpriteFileReplacedByAFifoIsReportedAtSaveAndTheEditStays) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto report = [&](const RgbImage& image) { return reportShows(image); };
    const auto editing = [&](const RgbImage& image) { return editingScreenShows(image); };
    const fs::path file = directory.path() / "THREE.SPR";
    const std::vector<char> sprites = {2, 0, 2, 0, 9, 9, 9, 9};
    std::ofstream(file, std::ios::binary).write(sprites.data(), 8);
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(type("lthree"));
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(key("z"));
    ASSERT_TRUE(shows(editing, "editor-loaded", 5s));
    ASSERT_TRUE(type("c"));  // the sprite filled with colour 1
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    ASSERT_TRUE(type("s"));
    EXPECT_TRUE(shows(report, "editor-fifo-report", 5s));
    ASSERT_TRUE(key("z"));
    EXPECT_TRUE(shows(editing, "editor-after-report", 5s));
    EXPECT_TRUE(fs::is_fifo(file)) << "the FIFO is left where it was";

    fs::remove(file);
    std::ofstream(file, std::ios::binary).write(sprites.data(), 8);
    ASSERT_TRUE(session->xdotool({"type", "--delay", "300", "syz"}));
    EXPECT_TRUE(shows(editing, "editor-saved", 5s));
    ASSERT_TRUE(type("q"));
    EXPECT_EQ(session->waitForExit(), 0);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(saved, (std::vector<char>{2, 0, 2, 0, 1, 1, 1, 1}));
}

TEST_F(EditorWindowTest, FloodFillKeyFillsTheRegionUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(click(15, 15));   // cell (2, 2) in colour 1
    ASSERT_TRUE(click(286, 34));  // colour 40
    ASSERT_TRUE(moveTo(45, 45));
    ASSERT_TRUE(type("f"));
    const auto filled = [&](const RgbImage& image) {
        return blockIs(image, 0, 0, DefaultColour(40)) &&
               blockIs(image, 70, 70, DefaultColour(40)) &&
               blockIs(image, 14, 14, DefaultColour(1));  // the cell of another colour stays
    };
    EXPECT_TRUE(shows(filled, "editor-flood-fill"));
}

TEST_F(EditorWindowTest, AnimationPreviewPlaysWithoutInputAndItsEndKeyIsUsedUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Two 16 x 16 frames, one of colour 40 and one of colour 32.
    std::vector<char> bytes;
    for (const char colour : {char{40}, char{32}}) {
        bytes.insert(bytes.end(), {16, 0, 16, 0});
        bytes.insert(bytes.end(), 256, colour);
    }
    {
        std::ofstream file(directory.path() / "ANIM.SPR", std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(type("lanim"));
    ASSERT_TRUE(key("Return"));
    ASSERT_TRUE(key("z"));
    const auto loaded = [&](const RgbImage& image) {
        return blockIs(image, 50, 50, DefaultColour(40)) &&
               blockIs(image, 250, 195, DefaultColour(7));
    };
    ASSERT_TRUE(shows(loaded, "editor-preview-loaded", 5s));
    ASSERT_TRUE(type("a"));
    // The stages of a 16 x 16 animation: true size at (99, 97), 4 times at (155, 73).
    const auto showing = [&](int colour) {
        return [&, colour](const RgbImage& image) {
            return blockIs(image, 106, 104, DefaultColour(colour)) &&
                   blockIs(image, 186, 104, DefaultColour(colour)) &&
                   blockIs(image, 94, 100, DefaultColour(15));  // the box's left edge
        };
    };
    // No input comes meanwhile: the preview's own waits on the retrace, at which the host wakes
    // it, and the clock alone change the frames.
    for (const int colour : {40, 32, 40}) {
        EXPECT_TRUE(shows(showing(colour), "editor-preview", 2s)) << "frame of colour " << colour;
    }
    ASSERT_TRUE(type("c"));
    const auto back = [&](const RgbImage& image) {
        return blockIs(image, 250, 195, DefaultColour(7)) &&
               blockIs(image, 106, 104, DefaultColour(0)) &&
               blockIs(image, 50, 50, DefaultColour(40));  // "c" did not fill the sprite
    };
    EXPECT_TRUE(shows(back, "editor-preview-ended"));
}

TEST_F(EditorWindowTest, OnionSkinShowsThePreviousFrameAsSquaresInTheEmptyCells) {
    // Two 16 x 16 frames: the first all colour 40, the second colour 32 in its left half.
    std::vector<char> bytes = {16, 0, 16, 0};
    bytes.insert(bytes.end(), 256, 40);
    bytes.insert(bytes.end(), {16, 0, 16, 0});
    for (int y = 0; y < 16; ++y) {
        bytes.insert(bytes.end(), 8, 32);
        bytes.insert(bytes.end(), 8, 0);
    }
    {
        std::ofstream file(directory.path() / "ANIM.SPR", std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadSpriteFile("anim"));
    ASSERT_TRUE(type(".o"));
    // Cell (12, 3) of the right half: x 72 to 77, y 18 to 23, its mark x 73 to 76, y 19 to 22.
    const auto stateShown = [&](const RgbImage& image) {
        for (int y = 192; y < 198; ++y) {
            for (int x = 240; x < 270; ++x) {
                if (blockIs(image, x, y, DefaultColour(0))) return true;
            }
        }
        return false;
    };
    const auto onionShown = [&](const RgbImage& image) {
        return blockIs(image, 73, 19, DefaultColour(40)) &&
               blockIs(image, 76, 22, DefaultColour(40)) &&
               blockIs(image, 72, 18, DefaultColour(0)) &&
               blockIs(image, 77, 23, DefaultColour(0)) &&
               blockIs(image, 12, 18, DefaultColour(32)) &&  // a pixel of its own
               blockIs(image, 17, 23, DefaultColour(32)) && stateShown(image);
    };
    EXPECT_TRUE(shows(onionShown, "editor-onion-skin"));
    ASSERT_TRUE(type("o"));
    const auto onionGone = [&](const RgbImage& image) {
        return blockIs(image, 73, 19, DefaultColour(0)) &&
               blockIs(image, 12, 18, DefaultColour(32)) && !stateShown(image);
    };
    EXPECT_TRUE(shows(onionGone, "editor-onion-skin-off"));
}

TEST_F(EditorWindowTest, ColourRampRecoloursTheStripTheCurrentColourAndTheGridAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(click(286, 19));  // colour 36, magenta
    ASSERT_TRUE(click(15, 15));   // cell (2, 2) in it
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(type("g"));
    ASSERT_TRUE(click(286, 3));  // from colour 32, blue
    const auto asked = [&](const RgbImage& image) {
        return graphicsTextShows(image, "Ramp from color: 32 to color:");
    };
    EXPECT_TRUE(shows(asked, "editor-ramp-prompt"));
    ASSERT_TRUE(click(286, 35));  // to colour 40, red
    // Register 36, half way, becomes (32, 0, 32).
    const Rgb8 blend = ShownColour(32, 0, 32);
    const auto ramped = [&](const RgbImage& image) {
        return blockIs(image, 284, 17, blend) && blockIs(image, 290, 140, blend) &&
               blockIs(image, 14, 14, blend) && blockIs(image, 284, 1, DefaultColour(32)) &&
               blockIs(image, 284, 33, DefaultColour(40)) &&
               blockIs(image, 4, 4, DefaultColour(0));  // the prompt is gone
    };
    EXPECT_TRUE(shows(ramped, "editor-ramp"));
    EXPECT_EQ(windowTitle(), "*pixmint");
}

// A FIFO as the options file: the start-up says it cannot read it instead of waiting for a
// writer for ever, and goes on to the editing screen with the options off.
TEST_F(EditorWindowTest, AFifoAsOptionsFileIsReportedAtStartAndTheEditorGoesOn) {
    ASSERT_EQ(::mkfifo((directory.path() / "PIXMINT.CFG").c_str(), 0644), 0);
    EditorStart how;
    how.untilEditingScreen = false;
    ASSERT_NO_FATAL_FAILURE(start(how));
    EXPECT_TRUE(shows([&](const RgbImage& image) { return reportShows(image); },
                      "editor-options-report", 5s));
    ASSERT_TRUE(key("z"));
    EXPECT_TRUE(shows([&](const RgbImage& image) { return editingScreenShows(image); },
                      "editor-started", 5s));
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(type("q"));
    EXPECT_EQ(session->waitForExit(), 0);
    EXPECT_TRUE(fs::is_fifo(directory.path() / "PIXMINT.CFG"));
}

}  // namespace
