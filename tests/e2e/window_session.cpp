/*
 * Runs a program under test on an X server of its own and watches it from outside, through pipes,
 * signals, xdotool and a separate X connection. A session comes up in a fixed order, Xvfb, the
 * test's connection, twm if asked for, then the program, and its destructor takes it down in
 * reverse. Text from the program passes through one buffer in ChildProcess, so a line taken by one
 * wait is gone for the next. Pictures are read from the server as 8-bit RGB and compared at the
 * places ScreenPlacement works out from the window's size. The timed waits count down to a
 * steady-clock deadline, so changes of the system time do not disturb them.
 */
#include "window_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/machine/colour_registers.h"
#include "platform/machine/console_font.h"
#include "platform/values/rgb6.h"
#include "platform/values/vga_palette.h"

namespace {

using Clock = std::chrono::steady_clock;

int remainingMilliseconds(Clock::time_point deadline) {
    // The cast cuts off fractions: with less than a millisecond left the result is 0, and poll
    // then looks once without waiting.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never negative, because poll takes a negative timeout as "wait for ever".
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Runs in the forked child and does not come back: exec replaces the process or _exit ends it. The
// environment is changed here, after the fork, so the test program's own stays as it was.
[[noreturn]] void startChild(const std::vector<std::string>& command,
                             const std::map<std::string, std::string>& environment) {
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // execvp wants an array of char pointers closed by a null. The pointers borrow from command,
    // which must stay alive until exec has replaced the process.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    // Reached when execvp failed; 127 is the shell's code for a command not found. _exit skips the
    // exit handlers and the unwritten stdio buffers the child inherited from the test program.
    _exit(127);
}

// A request on a window that went away, or a capture of one partly off the screen, fails; the
// test sees the empty result instead of Xlib ending the test program.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

bool isProgramWindow(Display* display, Window window) {
    XWindowAttributes attributes;
    // IsViewable means that the window and all its ancestors are mapped, so a window that is
    // created but not yet shown does not count.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || name == nullptr) return false;
    // The title is marked with a star while the program holds unsaved work.
    const bool ours = std::string_view(name) == "pixmint" || std::string_view(name) == "*pixmint";
    // Xlib allocated the name, so it is freed here, after the comparison that still needs it.
    XFree(name);
    return ours;
}

// The program's top-level window: a child of the root, or under a window manager a child of
// the frame it put around it.
Window programWindowUnder(Display* display, Window parentWindow, int depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, parentWindow, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            if (isProgramWindow(display, children[i])) found = children[i];
        }
        // Goes deeper only when no direct child matched, so the match nearest the root wins. A
        // found window stops both loops.
        for (unsigned i = 0; i < count && found == 0 && depth > 0; ++i) {
            found = programWindowUnder(display, children[i], depth - 1);
        }
        // XQueryTree leaves the list null for a window without children.
        if (children != nullptr) XFree(children);
    }
    return found;
}

Window programWindow(Display* display) {
    // Depth 2 reaches the root's children, their children and one level below that, enough for a
    // window inside a frame.
    return programWindowUnder(display, DefaultRootWindow(display), 2);
}

bool windowManagerRuns(Display* display) {
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    // X lets one client at a time select SubstructureRedirect on the root, and that client is the
    // window manager. all_event_masks joins the selections of all clients, so this connection sees
    // the one twm made.
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Where the image's masks put a component, as 8 bits.
std::uint8_t component(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    // The loop has turned the mask into the component's largest value, so this stretches a field
    // of any width to 8 bits. Mask 0xF800 becomes 31 with shift 11, and a field of 16 gives 16 *
    // 255 / 31 = 131. A zero mask gives 0 instead of a division by zero.
    return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment, bool keepErrors) {
    int output[2], errors[2];
    // Close-on-exec keeps these descriptors out of the programs that are started. The copies dup2
    // makes do not carry the flag, so the child keeps its standard output and error.
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(output[1], STDOUT_FILENO);
        // Without keepErrors nothing is written into the error pipe, and errorOutput comes back
        // with an empty text at end of file.
        if (keepErrors) {
            dup2(errors[1], STDERR_FILENO);
        } else if (const int nowhere = open("/dev/null", O_WRONLY); nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        startChild(command, environment);
    }
    // The parent has to give up its write ends. While one is open, read never reports end of file,
    // and a reader would sit out its whole timeout after the child has ended.
    close(output[1]);
    close(errors[1]);
    output_ = output[0];
    errors_ = errors[0];
}

ChildProcess::~ChildProcess() {
    // A child that waitForExit has already reaped is left alone, because its pid may belong to
    // another process by now. Otherwise SIGKILL makes sure the blocking waitpid comes back, and
    // that call also removes the zombie.
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(errors_);
}

// Serves lines from pending_ first and reads the pipe only when no whole line is there. One read
// may bring several lines or part of one: from "ready\nmou" this call gives "ready" and keeps
// "mou" for the next.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd wanted{output_, POLLIN, 0};
        if (poll(&wanted, 1, remainingMilliseconds(deadline)) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        // At end of file a last line without a newline is not handed out; it stays in pending_.
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

// Reads until the write end is closed, which normally comes with the end of the process, so on a
// running program it takes the full timeout. What it returns is consumed: a second call gives only
// later output.
std::string ChildProcess::errorOutput(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string text;
    for (;;) {
        pollfd wanted{errors_, POLLIN, 0};
        if (poll(&wanted, 1, remainingMilliseconds(deadline)) <= 0) return text;
        char buffer[4096];
        const ssize_t got = read(errors_, buffer, sizeof buffer);
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ChildProcess::signal(int signalNumber) {
    // ended_ is set by waitForExit, not by the death itself. A child that died without being
    // waited for is still a zombie holding its pid, so the signal cannot hit a stranger.
    return !ended_ && kill(pid_, signalNumber) == 0;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!ended_) {
        // waitpid has no timeout, hence WNOHANG and a short sleep between tries. The first try
        // comes before the deadline check, so a timeout of 0 still notices a child that has ended.
        const pid_t done = waitpid(pid_, &status_, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            break;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
    // Death by a signal looks like a timeout to the caller, but the child has been reaped and
    // ended_ is set, so later calls answer at once from status_.
    if (!WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
}

// Blocks with no time limit and leaves the command's output on the test's own streams. -1 stands
// for a failed fork or death by a signal, 127 for a command that could not be run.
int RunCommandLine(const std::vector<std::string>& command,
                   const std::map<std::string, std::string>& environment) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) startChild(command, environment);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ProgramEnvironment(const std::string& display) {
    return {{"DISPLAY", display},
            {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" LEAK_SUPPRESSIONS_PATH}};
}

WindowSession::WindowSession(SessionOptions options) {
    startServer();
    // The window manager is up before the program starts, so the program's first window is already
    // under its control.
    if (!options.windowManagerConfiguration.empty()) {
        startWindowManager(options.windowManagerConfiguration);
    }
    // merge adds only keys that are missing, so a DISPLAY or LSAN_OPTIONS given in the options
    // wins.
    options.environment.merge(ProgramEnvironment(displayName_));
    if (options.command.empty()) options.command = {programPath()};
    program_.emplace(options.command, options.environment);
}

WindowSession::~WindowSession() {
    // Clients end before the server. Closing the connection to a dead server would raise an Xlib
    // I/O error, and its default handler ends the whole test program.
    program_.reset();
    windowManager_.reset();
    if (display_ != nullptr) XCloseDisplay(asDisplay(display_));
    server_.reset();
}

std::string WindowSession::programPath() {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("PIXMINT_E2E_PROGRAM"); path != nullptr && *path != 0) {
        return path;
    }
    return HOST_PROBE_PATH;
}

std::string StartXvfb(std::optional<ChildProcess>& server) {
    // Without -noreset the server would reset itself when its last client disconnects.
    server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                            "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                   std::map<std::string, std::string>{}, false);
    const auto number = server->readLine(10s);
    if (!number) throw std::runtime_error("Xvfb did not start");
    return ":" + *number;
}

void WindowSession::startServer() {
    // The handler holds for the whole process and goes in before the first connection is opened.
    XSetErrorHandler(ignoreXErrors);
    displayName_ = StartXvfb(server_);
    // Up to 100 tries 20 ms apart, about 2 seconds.
    for (int attempt = 0; attempt < 100 && display_ == nullptr; ++attempt) {
        display_ = XOpenDisplay(displayName_.c_str());
        if (display_ == nullptr) std::this_thread::sleep_for(20ms);
    }
    if (display_ == nullptr) throw std::runtime_error("cannot connect to " + displayName_);
}

void WindowSession::startWindowManager(const std::string& configuration) {
    windowManager_.emplace(std::vector<std::string>{"twm", "-f", configuration},
                           std::map<std::string, std::string>{{"DISPLAY", displayName_}}, false);
    Display* display = asDisplay(display_);
    // Starting the process is not enough: this waits, about 5 seconds at most, until twm has taken
    // hold of the root window.
    for (int attempt = 0; attempt < 250 && !windowManagerRuns(display); ++attempt) {
        std::this_thread::sleep_for(20ms);
    }
    if (!windowManagerRuns(display)) throw std::runtime_error("twm did not start");
}

std::optional<std::string> WindowSession::waitForLine(std::string_view start,
                                                      std::chrono::milliseconds timeout) {
    // One deadline covers all the lines, so a program that keeps writing other lines cannot
    // stretch the wait. Lines passed over are lost to later calls; waits must follow the order in
    // which the program writes.
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        const auto line =
            program_->readLine(std::chrono::milliseconds(remainingMilliseconds(deadline)));
        if (!line) return std::nullopt;
        if (line->starts_with(start)) return line;
    }
    return std::nullopt;
}

std::vector<std::string> WindowSession::linesUntil(std::string_view start,
                                                   std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> lines;
    while (Clock::now() < deadline) {
        const auto line =
            program_->readLine(std::chrono::milliseconds(remainingMilliseconds(deadline)));
        // On a timeout the lines so far are returned without the wanted one, so the caller has to
        // look at the last entry to tell.
        if (!line) break;
        lines.push_back(*line);
        if (line->starts_with(start)) break;
    }
    return lines;
}

bool WindowSession::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Success means xdotool did its work, not that the program has handled the events; callers
    // wait for a visible effect or a reported line.
    return RunCommandLine(command, {{"DISPLAY", displayName_}}) == 0;
}

bool WindowSession::setKeyboardLayout(const std::string& layout) {
    return RunCommandLine({"setxkbmap", "-layout", layout}, {{"DISPLAY", displayName_}}) == 0;
}

bool WindowSession::movePointer(int windowX, int windowY) {
    const WindowGeometry at = geometry();
    // xdotool counts from the screen's corner. With the window at (160, 212), the window position
    // (5, 5) becomes 165, 217.
    return xdotool({"mousemove", std::to_string(at.x + windowX), std::to_string(at.y + windowY)});
}

unsigned long WindowSession::findWindow(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The id is kept once found, and later calls return it even after the window is gone.
    while (window_ == 0 && Clock::now() < deadline) {
        window_ = programWindow(asDisplay(display_));
        if (window_ == 0) std::this_thread::sleep_for(10ms);
    }
    return window_;
}

std::pair<int, int> WindowSession::pointerInWindow() {
    Display* display = asDisplay(display_);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned buttons = 0;
    XQueryPointer(display, findWindow(), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    return {x, y};
}

bool WindowSession::windowExists() {
    // Searches the window tree afresh, since window_ keeps its value after the window has closed.
    return programWindow(asDisplay(display_)) != 0;
}

WindowGeometry WindowSession::geometry() {
    Display* display = asDisplay(display_);
    const Window window = findWindow();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which under a window manager is the
    // frame. Translating the window's own (0, 0) to the root gives the place on the screen in
    // either case.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool WindowSession::waitForGeometry(const WindowGeometry& wanted) {
    const auto deadline = Clock::now() + 3s;
    while (!(geometry() == wanted) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return geometry() == wanted;
}

RgbImage WindowSession::capture() {
    Display* display = asDisplay(display_);
    const WindowGeometry size = geometry();
    RgbImage image;
    XImage* pixels = XGetImage(display, findWindow(), 0, 0, static_cast<unsigned>(size.width),
                               static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
    // A failed capture is an image of width 0, for which PixelAt gives its outside colour
    // everywhere.
    if (pixels == nullptr) return image;
    image.width = size.width;
    image.height = size.height;
    image.rgb.reserve(static_cast<std::size_t>(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.rgb.push_back(component(pixel, pixels->red_mask));
            image.rgb.push_back(component(pixel, pixels->green_mask));
            image.rgb.push_back(component(pixel, pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return image;
}

RgbImage WindowSession::captureUntil(const std::function<bool(const RgbImage&)>& check,
                                     const std::string& name, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    RgbImage image = capture();
    while (!check(image) && Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        image = capture();
    }
    // Success is not reported separately, so callers run the check again on the returned image.
    // Two failures under the same name write to the same file.
    if (!check(image) && image.width > 0) {
        WritePng(std::string(E2E_PICTURE_DIR) + "/e2e-" + name + ".png", image);
    }
    return image;
}

void WindowSession::pressCloseButton() {
    Display* display = asDisplay(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = findWindow();
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects the long array in the event's data: first the protocol, then the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    // Sending only queues the event, and no reply is awaited, so it has to be pushed out here.
    XFlush(display);
}

bool WindowSession::signal(int signalNumber) {
    return program_->signal(signalNumber);
}

void WindowSession::killServer() {
    windowManager_.reset();
    if (display_ != nullptr) XCloseDisplay(asDisplay(display_));
    // Null tells the destructor that the connection is already closed.
    display_ = nullptr;
    server_->signal(SIGKILL);
    server_->waitForExit(5s);
}

std::optional<int> WindowSession::waitForExit(std::chrono::milliseconds timeout) {
    return program_->waitForExit(timeout);
}

std::string WindowSession::errorOutput(std::chrono::milliseconds timeout) {
    return program_->errorOutput(timeout);
}

ScreenPlacement::ScreenPlacement(const WindowGeometry& window)
    : scale(std::max(1, std::min(window.width / 320, window.height / 200))),
      left((window.width - 320 * scale) / 2),
      top((window.height - 200 * scale) / 2),
      textScale(std::max(1, std::min(window.width / 640, window.height / 400))),
      textLeft((window.width - 640 * textScale) / 2),
      textTop((window.height - 400 * textScale) / 2) {}

bool ScreenPlacement::blockIs(const RgbImage& image, int x, int y, Rgb8 colour) const {
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            if (!(PixelAt(image, left + x * scale + dx, top + y * scale + dy) == colour)) {
                return false;
            }
        }
    }
    return true;
}

bool ScreenPlacement::textShown(const RgbImage& image, int row, int column,
                                std::string_view text) const {
    for (std::size_t k = 0; k < text.size(); ++k) {
        // A glyph is 8 bytes, one per row, and r / 2 shows each row twice to fill the 16-row cell.
        // The unsigned cast keeps characters above 127 from indexing before the table.
        const std::uint8_t* glyph = ConsoleGlyphs() + static_cast<unsigned char>(text[k]) * 8;
        const int cellX = (column - 1 + static_cast<int>(k)) * 8;
        for (int r = 0; r < 16; ++r) {
            for (int bit = 0; bit < 8; ++bit) {
                const bool ink = glyph[r / 2] & (0x80 >> bit);
                const int x = textLeft + (cellX + bit) * textScale;
                const int y = textTop + ((row - 1) * 16 + r) * textScale;
                // Fails on black where the glyph has ink and on any other colour where it has
                // none. One window pixel is sampled per text pixel, the top left of its block.
                if ((PixelAt(image, x, y) == Rgb8{0, 0, 0}) == ink) return false;
            }
        }
    }
    return true;
}

Rgb8 PixelAt(const RgbImage& image, int x, int y) {
    // Outside the image the answer is a fixed colour that is neither black nor white, so checks
    // for those two fail there instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {1, 2, 3};
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

Rgb8 ShownColour(int red6, int green6, int blue6) {
    return {ScaleComponent(static_cast<std::uint8_t>(red6)),
            ScaleComponent(static_cast<std::uint8_t>(green6)),
            ScaleComponent(static_cast<std::uint8_t>(blue6))};
}

Rgb8 DefaultColour(int index) {
    const Rgb6 colour = DefaultVgaPalette()[index];
    return ShownColour(colour.red, colour.green, colour.blue);
}
