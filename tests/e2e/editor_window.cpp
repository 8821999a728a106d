#include "editor_window.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <X11/Xlib.h>

#include "platform/machine/console_font.h"
#include "tests/support/data_files.h"
#include "tests/support/grid_cells.h"

namespace {

namespace fs = std::filesystem;

// twm places new windows without asking the user and gives them the focus under the pointer. It
// needs fonts; the X server's built-in one will do. SDL marks its window as transient for the root
// window, which twm leaves without a title bar unless told to decorate such windows too: told,
// it frames the editor's window as it frames any other, title bar and all.
constexpr const char* twmConfiguration =
    "RandomPlacement\nUsePPosition \"on\"\nDecorateTransients\nTitleFont \"fixed\"\n"
    "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\nIconManagerFont \"fixed\"\n";

// Whether the text is drawn in the console font from (x, y) of the window: each glyph 8 pixels
// wide and 8 rows high, each pixel a square of the scale, each row repeated rowCopies times.
bool glyphsShow(const RgbImage& image, int x, int y, int scale, int rowCopies, Rgb8 ink,
                const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = ConsoleGlyphs() + static_cast<unsigned char>(text[i]) * 8;
        for (int r = 0; r < 8 * rowCopies; ++r) {
            for (int k = 0; k < 8; ++k) {
                const bool inked = glyph[r / rowCopies] & (0x80 >> k);
                const Rgb8 shown =
                    PixelAt(image, x + (static_cast<int>(i) * 8 + k) * scale, y + r * scale);
                if (inked ? !(shown == ink) : !(shown == Rgb8{0, 0, 0})) return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> RecoveryCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".recovery") copies.push_back(entry.path());
    }
    return copies;
}

bool EditorWindowTest::reportShows(const RgbImage& image) const {
    if (editingScreenShows(image)) return false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 160; ++x) {
            if (blockIs(image, x, y, DefaultColour(15))) return true;
        }
    }
    return false;
}

bool EditorWindowTest::textScreenShows(const RgbImage& image, const std::string& text) const {
    for (int row = 0; row < 25; ++row) {
        if (glyphsShow(image, placement.textLeft,
                       placement.textTop + row * 16 * placement.textScale, placement.textScale, 2,
                       {0xAA, 0xAA, 0xAA}, text)) {
            return true;
        }
    }
    return false;
}

bool EditorWindowTest::graphicsTextShows(const RgbImage& image, const std::string& text) const {
    for (int row = 0; row < 25; ++row) {
        if (glyphsShow(image, placement.left, placement.top + row * 8 * placement.scale,
                       placement.scale, 1, DefaultColour(15), text)) {
            return true;
        }
    }
    return false;
}

void EditorWindowTest::start(EditorStart how) {
    copyDataFiles(directory.path());
    SessionOptions options;
    options.command = {PIXMINT_PATH};
    options.environment = std::move(how.environment);
    if (how.windowManager) {
        const fs::path configuration = directory.path() / "twmrc";
        std::ofstream(configuration) << twmConfiguration;
        options.windowManagerConfiguration = configuration.string();
    }
    session.emplace(std::move(options));
    ASSERT_NE(session->findWindow(), 0u) << "no window titled pixmint";
    measureWindow();
    if (!how.untilEditingScreen) return;
    // The window opens before the start-up is over, and the start-up's mouse reset puts the
    // pointer in the centre: input goes in only once the editing screen shows.
    ASSERT_TRUE(shows([&](const RgbImage& image) { return editingScreenShows(image); },
                      "editor-ready", 5s));
}

void EditorWindowTest::measureWindow() {
    at = session->geometry();
    placement = ScreenPlacement(at);
}

bool EditorWindowTest::editingScreenShows(const RgbImage& image) const {
    return blockIs(image, 250, 195, DefaultColour(7)) &&  // the menu bar's face
           blockIs(image, 286, 34, DefaultColour(40));    // a swatch of the palette strip
}

bool EditorWindowTest::shows(const std::function<bool(const RgbImage&)>& check,
                             const std::string& name, std::chrono::milliseconds timeout) {
    return check(session->captureUntil(check, name, timeout));
}

void EditorWindowTest::loadSpriteFile(const std::string& name) {
    ASSERT_TRUE(moveTo(200, 100) && type("l"));
    const auto prompted = [&](const RgbImage& image) {
        return textScreenShows(image, "Which sprite-file do you wish to load");
    };
    ASSERT_TRUE(shows(prompted, "load-prompt"));
    ASSERT_TRUE(type(name) && key("Return"));
    const auto loaded = [&](const RgbImage& image) {
        return textScreenShows(image, "Press any key to continue");
    };
    ASSERT_TRUE(shows(loaded, "loaded"));
    ASSERT_TRUE(key("z"));  // a key that runs no command
    ASSERT_TRUE(
        shows([&](const RgbImage& image) { return editingScreenShows(image); }, "after-load"));
}

void EditorWindowTest::expectEndedWithin(std::chrono::milliseconds time) {
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(session->waitForExit(time), 0)
        << "no exit with code 0 within " << time.count() << " ms";
    while (session->windowExists() && std::chrono::steady_clock::now() < asked + time) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(session->windowExists()) << "the window is still there";
}

std::string EditorWindowTest::windowTitle() {
    Display* display = XOpenDisplay(session->displayName().c_str());
    if (display == nullptr) return {};
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, session->findWindow(), &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    XCloseDisplay(display);
    return title;
}

std::string EditorWindowTest::titleOnceItIs(const std::string& title) {
    for (int k = 0; k < 50 && windowTitle() != title; ++k) std::this_thread::sleep_for(40ms);
    return windowTitle();
}

void EditorWindowTest::paintCell(int column, int row) {
    ASSERT_TRUE(click(cellX(column), cellY(row)));
    ASSERT_TRUE(moveTo(200, 100));
    ASSERT_TRUE(shows(
        [&](const RgbImage& image) {
            return blockIs(image, cellX(column), cellY(row), DefaultColour(1));
        },
        "painted-cell"));
}
