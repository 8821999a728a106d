#include "editor_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>

#include "platform/console_font.h"

namespace {

namespace fs = std::filesystem;

// A connection of the test's own to the session's display, for what the session does not read.
class DisplayConnection {
  public:
    explicit DisplayConnection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~DisplayConnection() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    Display* get() const { return display_; }

  private:
    Display* display_;
};

}  // namespace

void EditorWindowTest::SetUp() {
    startEditor();
    ASSERT_TRUE(waitForEditingScreen("editor-ready"));
}

void EditorWindowTest::startEditor() {
    for (const char* name : {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"}) {
        fs::copy_file(fs::path(PIXMINT_DATA_DIR) / name, directory.path() / name,
                      fs::copy_options::skip_existing);
    }
    session.reset();
    ::setenv("PIXMINT_E2E_PROGRAM", PIXMINT_PATH, 1);
    session.emplace();
    ::unsetenv("PIXMINT_E2E_PROGRAM");
    ASSERT_NE(session->findWindow(), 0u) << "no window titled pixmint";
    at = session->geometry();
    screen.emplace(at);
}

bool EditorWindowTest::editingScreen(const RgbImage& image) const {
    return blockIs(image, 250, 195, DefaultColour(7));
}

bool EditorWindowTest::reportShown(const RgbImage& image) const {
    if (editingScreen(image)) return false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 160; ++x) {
            if (blockIs(image, x, y, DefaultColour(15))) return true;
        }
    }
    return false;
}

bool EditorWindowTest::waitForEditingScreen(const std::string& name) {
    const auto shown = [&](const RgbImage& image) { return editingScreen(image); };
    return shown(session->captureUntil(shown, name, 5s));
}

bool EditorWindowTest::waitForReport(const std::string& name) {
    const auto shown = [&](const RgbImage& image) { return reportShown(image); };
    return shown(session->captureUntil(shown, name, 5s));
}

bool EditorWindowTest::graphicsTextAt(const RgbImage& image, int row, int column,
                                      const std::string& text) const {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::uint8_t* glyph = ConsoleGlyphs() + static_cast<unsigned char>(text[k]) * 8;
        const int x0 = 8 * (column - 1 + static_cast<int>(k)), y0 = 8 * (row - 1);
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                const bool ink = (glyph[r] & (0x80 >> b)) != 0;
                if (!blockIs(image, x0 + b, y0 + r, DefaultColour(ink ? 15 : 0))) return false;
            }
        }
    }
    return true;
}

bool EditorWindowTest::click(int x, int y) {
    return session->movePointer(windowX(x), windowY(y)) && session->xdotool({"click", "1"});
}

std::string EditorWindowTest::windowTitle() {
    const DisplayConnection display(session->displayName());
    char* name = nullptr;
    if (display.get() == nullptr || !XFetchName(display.get(), session->findWindow(), &name) ||
        name == nullptr) {
        return {};
    }
    std::string title = name;
    XFree(name);
    return title;
}

pid_t EditorWindowTest::programId() {
    const DisplayConnection display(session->displayName());
    if (display.get() == nullptr) return -1;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display.get(), "_NET_WM_PID", True);
    if (property == None ||
        XGetWindowProperty(display.get(), session->findWindow(), property, 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return -1;
    }
    const pid_t pid = count == 1 ? static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) : -1;
    XFree(data);
    return pid;
}
