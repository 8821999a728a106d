#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pictures/screen_image.h"

// What a real-window test needs: an X server of its own (Xvfb on a free display number), the
// program under test running on it with its standard output read line by line, xdotool to drive
// it with real input events, and the program's window read back through the X server.
//
//     WindowSession session;             // the program named by PIXMINT_E2E_PROGRAM, or the probe
//     session.waitForLine("ready");
//     session.xdotool({"key", "q"});
//     EXPECT_EQ(session.waitForExit(), 0);

using namespace std::chrono_literals;

// A child process with its standard output (and optionally its standard error) in pipes. An
// empty value in its environment takes that variable away.
class ChildProcess {
  public:
    // keepErrors: standard error goes to a pipe for errorOutput; otherwise it is dropped.
    ChildProcess(const std::vector<std::string>& command,
                 const std::map<std::string, std::string>& environment, bool keepErrors = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output within the time, or nothing.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Everything the process wrote to standard error until it ended or the time ran out.
    std::string errorOutput(std::chrono::milliseconds timeout);
    // The exit code, or nothing when the process has not ended within the time (or died of a
    // signal).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    int outputDescriptor() const { return output_; }
    bool signal(int signalNumber);

  private:
    int pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    std::string pending_;
    bool ended_ = false;
    int status_ = 0;
};

// The environment a program under test runs in on the display: DISPLAY, and in the sanitizer
// build the leaks of system libraries that are not the program's.
std::map<std::string, std::string> ProgramEnvironment(const std::string& display);

// Starts an X server (Xvfb, 1280 x 1024) of its own; gives the display's name. Xvfb picks a free
// display number itself and writes it to the descriptor -displayfd names, here its standard
// output, so parallel tests never collide.
std::string StartXvfb(std::optional<ChildProcess>& server);

// Runs a command to its end and gives its exit code.
int RunCommandLine(const std::vector<std::string>& command,
                   const std::map<std::string, std::string>& environment);

struct WindowGeometry {
    int x = 0;  // of the window's top-left corner on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

struct SessionOptions {
    // The program and its arguments; empty: programPath() alone.
    std::vector<std::string> command;
    std::map<std::string, std::string> environment;
    // A window manager (twm, with the given configuration file) on the display before the
    // program starts; none when empty.
    std::string windowManagerConfiguration;
};

class WindowSession {
  public:
    // Starts a display and the program on it.
    explicit WindowSession(SessionOptions options = {});
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The program under test: PIXMINT_E2E_PROGRAM when set, otherwise the host probe.
    static std::string programPath();

    // Waits for a line of the program's standard output that starts with the text; the lines
    // before it are passed over. Gives the whole line, or nothing when the time ran out.
    std::optional<std::string> waitForLine(std::string_view start,
                                           std::chrono::milliseconds timeout = 5s);
    // The lines the program wrote from now until the given line starts, that line included.
    std::vector<std::string> linesUntil(std::string_view start,
                                        std::chrono::milliseconds timeout = 5s);

    // Runs xdotool with these arguments on the session's display; true when it succeeded.
    bool xdotool(const std::vector<std::string>& arguments);
    // Switches the display's keyboard to a layout (setxkbmap), as a user of that country has it.
    bool setKeyboardLayout(const std::string& layout);
    // Moves the pointer to a position given in the window's own pixels (it may lie outside).
    bool movePointer(int windowX, int windowY);

    // The program's top-level window, waiting for it to be mapped; 0 when it never came.
    unsigned long findWindow(std::chrono::milliseconds timeout = 10s);
    // Where the user's pointer is, in the window's own pixels.
    std::pair<int, int> pointerInWindow();
    bool windowExists();
    WindowGeometry geometry();
    // Waits until the window has this place and size; false when it did not come within 3 s.
    bool waitForGeometry(const WindowGeometry& wanted);
    // The window's pixels as the X server holds them.
    RgbImage capture();
    // Captures until the check holds or the time runs out; gives the last capture. On failure
    // the capture is written to e2e-<name>.png in the test build's folder for a person to see.
    RgbImage captureUntil(const std::function<bool(const RgbImage&)>& check,
                          const std::string& name, std::chrono::milliseconds timeout = 2s);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void pressCloseButton();
    // Sends the program a signal.
    bool signal(int signalNumber);
    // Kills the X server with SIGKILL, as a crash of the display would end it, after the test's
    // own connection to it is closed; nothing of the display may be used afterwards.
    void killServer();

    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5s);
    // What the program wrote to standard error until it ended or the time ran out.
    std::string errorOutput(std::chrono::milliseconds timeout = 5s);
    const std::string& displayName() const { return displayName_; }

  private:
    void startServer();

    void startWindowManager(const std::string& configuration);

    std::optional<ChildProcess> server_;
    std::string displayName_;
    void* display_ = nullptr;  // the test's own X connection (a Display*)
    std::optional<ChildProcess> windowManager_;
    std::optional<ChildProcess> program_;
    unsigned long window_ = 0;
};

struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb8&) const = default;
};

Rgb8 PixelAt(const RgbImage& image, int x, int y);
// The colour a colour register shows on a real screen, 6-bit components to 8-bit.
Rgb8 ShownColour(int red6, int green6, int blue6);
// Standard VGA colour register contents, as shown.
Rgb8 DefaultColour(int index);

// Where the emulated screens lie in a window of that size: the 320 × 200 graphics screen and the
// 640 × 400 text screen (80 × 25 cells of 8 × 16), each scaled by a whole number and centred.
struct ScreenPlacement {
    explicit ScreenPlacement(const WindowGeometry& window);

    // The middle of the window pixels of a graphics screen pixel.
    int windowX(int x) const { return left + x * scale + scale / 2; }
    int windowY(int y) const { return top + y * scale + scale / 2; }
    // Every window pixel of the graphics screen pixel's block has the colour.
    bool blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const;
    // The text stands on the text screen from row, column (both from 1) in the console font: ink
    // where the glyphs have it, black elsewhere.
    bool textShown(const RgbImage& image, int row, int column, std::string_view text) const;

    int scale = 1, left = 0, top = 0;
    int textScale = 1, textLeft = 0, textTop = 0;
};
