#include "platform/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/frame_renderer.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/release_delay.h"
#include "platform/sdl_event_wait.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Clock::duration retraceTick = std::chrono::nanoseconds(1'000'000'000 / 70);
// The text cursor is lit for 16 ticks and dark for 16, about as fast as a VGA blinks it.
constexpr int ticksPerBlinkPhase = 16;
// Polls in a row that found no new event before the program counts as settled: the host then
// presents what it drew and sleeps until the next event. One pass of the editor polls several
// times (key, mouse, scan code), so a pass that has just been handed an event still runs to its
// end at full speed first.
constexpr int quietPollsBeforeWaiting = 8;
constexpr auto connectionReadInterval = std::chrono::milliseconds(1);
constexpr int smallestFirstScale = 2;
constexpr int desktopRoom = 64;  // for the window's frame and the desktop's panels
constexpr double beepHertz = 800;
constexpr double beepSeconds = 0.1;

#ifdef PIXMINT_PRESENT_TRACE
constexpr bool tracePresents = true;
#else
constexpr bool tracePresents = false;
#endif

// The window systems a user can see. Left to itself, SDL 2.26 settles for its offscreen driver
// when no display answers, and a program would run on with no window at all.
void chooseWindowSystem() {
    std::string systems;
    if (std::getenv("DISPLAY") != nullptr) systems = "x11";
    if (std::getenv("WAYLAND_DISPLAY") != nullptr)
        systems += systems.empty() ? "wayland" : ",wayland";
    if (systems.empty()) {
        throw std::runtime_error(
            "pixmint: cannot open the display: neither DISPLAY nor "
            "WAYLAND_DISPLAY is set");
    }
    // A driver the user names in SDL_VIDEODRIVER still wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, systems.c_str());
}

void chooseSdlBehaviour() {
    // On X11, SDL draws even a window surface through an OpenGL renderer unless told otherwise,
    // which on a machine without a GPU means Mesa's software rasteriser: some 15 threads and
    // 90 MB for a 320 × 200 picture. The plain window surface, sent with X shared memory, and our
    // own whole-pixel scaler that converts only the changed rectangles measured cheapest here, in
    // CPU, memory and latency, and it is exact pixel for pixel.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor left open must not keep the screen saver away, as SDL does for games by default
    // (which would also connect to the session bus just to inhibit it).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// The largest whole multiple of the screen that fits the desktop with room to spare.
int firstScale() {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return smallestFirstScale;
    const int fits =
        std::min((desktop.w - desktopRoom) / screenWidth, (desktop.h - desktopRoom) / screenHeight);
    return std::max(smallestFirstScale, fits);
}

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("pixmint: " + what + ": " + SDL_GetError());
}

int buttonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

bool isEnter(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// Milliseconds until the deadline, rounded up; -1 for no deadline.
int millisecondsUntil(std::optional<Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void consider(std::optional<Clock::time_point>& earliest, std::optional<Clock::time_point> t) {
    if (t && (!earliest || *t < *earliest)) earliest = t;
}

}  // namespace

class SdlHost::Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void pump();
    void waitRetrace();
    void warpPointer(int x, int y);
    std::int64_t elapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
    }
    void play(double hertz, double seconds) { sound_.play(hertz, seconds, Clock::now()); }

  private:
    void open();
    void close();
    void sleep();
    bool takeEvents(Clock::time_point now);
    void handle(const SDL_Event& event, Clock::time_point now);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void movePointer(int windowX, int windowY);
    void pinPointerToEdge();
    void pressButton(const SDL_MouseButtonEvent& event, Clock::time_point now);
    void releaseButton(const SDL_MouseButtonEvent& event, Clock::time_point now);
    void toggleFullScreen();
    void attachCanvas();
    void serve(Clock::time_point now, bool programSettled);
    void presentIfDue(Clock::time_point now, bool programSettled);
    void present(Clock::time_point now, bool cursorLit);
    void send(const std::vector<WindowRect>& changed);
    bool cursorLit(Clock::time_point now) const;
    std::optional<Clock::time_point> nextDeadline() const;

    SDL_Window* window_ = nullptr;
    std::optional<SdlEventWait> eventWait_;
    SDL_Surface* windowSurface_ = nullptr;
    SDL_Surface* ownCanvas_ = nullptr;  // drawn into when the window's pixels are not 32-bit
    FrameRenderer renderer_;
    SdlKeyboard keyboard_{retraceTick};
    ReleaseDelay buttonReleases_{retraceTick};
    SdlSound sound_;
    Clock::time_point epoch_;  // tick 0 of the retrace clock
    Clock::time_point lastPresent_;
    Clock::time_point lastConnectionRead_;
    std::uint64_t shownChanges_ = 0;
    std::uint64_t pointerMoves_ = 0;  // of the changes since, those that moved the pointer
    bool shownCursorLit_ = true;
    bool sendWhole_ = false;  // the window system lost what it showed
    bool presentPending_ = false;
    Clock::time_point pendingSince_;  // of the oldest change not yet presented
    bool swallowEnterRelease_ = false;
    bool shownUnsavedWork_ = false;
    int quietPolls_ = 0;
    int keysWaitingBefore_ = 0;
    std::vector<SDL_Rect> rects_;
};

SdlHost::Window::Window() {
    try {
        open();
    } catch (...) {
        close();
        throw;
    }
}

SdlHost::Window::~Window() {
    close();
}

void SdlHost::Window::open() {
    chooseWindowSystem();
    chooseSdlBehaviour();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        fail(std::string("cannot open the display ") + (display != nullptr ? display : ""));
    }
    const int scale = firstScale();
    window_ = SDL_CreateWindow("pixmint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screenWidth * scale, screenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) fail("cannot open a window");
    // The text screen needs 640 × 400 pixels for its 8 × 16 cells.
    SDL_SetWindowMinimumSize(window_, 2 * screenWidth, 2 * screenHeight);
    SDL_ShowCursor(SDL_DISABLE);
    eventWait_.emplace(window_);
    attachCanvas();
    machine.mouse.installed = true;
    epoch_ = Clock::now();
    lastPresent_ = epoch_ - retraceTick;
    presentIfDue(epoch_, true);
}

void SdlHost::Window::close() {
    sound_.close();
    if (ownCanvas_ != nullptr) SDL_FreeSurface(ownCanvas_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlHost::Window::attachCanvas() {
    windowSurface_ = SDL_GetWindowSurface(window_);
    if (windowSurface_ == nullptr) fail("cannot draw into the window");
    if (ownCanvas_ != nullptr) {
        SDL_FreeSurface(ownCanvas_);
        ownCanvas_ = nullptr;
    }
    SDL_Surface* canvas = windowSurface_;
    if (windowSurface_->format->BytesPerPixel != 4) {
        ownCanvas_ = SDL_CreateRGBSurfaceWithFormat(0, windowSurface_->w, windowSurface_->h, 32,
                                                    SDL_PIXELFORMAT_XRGB8888);
        if (ownCanvas_ == nullptr) fail("cannot draw into the window");
        canvas = ownCanvas_;
    }
    const SDL_PixelFormat& format = *canvas->format;
    renderer_.attach({static_cast<std::uint32_t*>(canvas->pixels),
                      canvas->pitch / 4,
                      canvas->w,
                      canvas->h,
                      {format.Rshift, format.Gshift, format.Bshift, format.Amask}});
    sendWhole_ = true;
}

void SdlHost::Window::pump() {
    Clock::time_point now = Clock::now();
    const bool events = takeEvents(now);
    // A program that takes keys out of the buffer is busy with them, not waiting.
    const int keysWaiting = machine.keys.size();
    const bool keysTaken = keysWaiting < keysWaitingBefore_;
    keysWaitingBefore_ = keysWaiting;
    quietPolls_ = events || keysTaken ? 0 : quietPolls_ + 1;
    const bool settled = quietPolls_ >= quietPollsBeforeWaiting;
    serve(now, settled);
    if (!settled) return;
    // The program has done all it had to do and keeps polling: sleep until an event comes or
    // the host has something to do (a frame to present, the cursor to blink, a held-back
    // release). Whatever ends the sleep may change what the program reads, so it gets a full
    // pass again to see it.
    sleep();
    quietPolls_ = 0;
    now = Clock::now();
    takeEvents(now);
    serve(now, false);
    keysWaitingBefore_ = machine.keys.size();
}

void SdlHost::Window::sleep() {
    const std::optional<Clock::time_point> deadline = nextDeadline();
    // Nothing that comes before the next frame may go out can show any sooner, so until then the
    // host need not wake for every pointer move: what came is taken when the frame may go, and
    // the program still answers it before the frame is sent. With a button held down every move
    // counts, for a program that paints where the pointer passes.
    const Clock::time_point nextFrame = lastPresent_ + retraceTick;
    if (Clock::now() < nextFrame && machine.mouse.buttons == 0) {
        std::optional<Clock::time_point> until = nextFrame;
        consider(until, deadline);
        SDL_Delay(static_cast<Uint32>(millisecondsUntil(until)));
        return;
    }
    eventWait_->wait(millisecondsUntil(deadline));
    lastConnectionRead_ = Clock::now();  // the wait read the connection when it ended
}

void SdlHost::Window::waitRetrace() {
    const auto ticks = (Clock::now() - epoch_) / retraceTick;
    const Clock::time_point nextTick = epoch_ + (ticks + 1) * retraceTick;
    for (;;) {
        const Clock::time_point now = Clock::now();
        takeEvents(now);
        serve(now, true);
        if (now >= nextTick) return;
        std::optional<Clock::time_point> deadline = nextTick;
        consider(deadline, nextDeadline());
        eventWait_->wait(millisecondsUntil(deadline));
        lastConnectionRead_ = Clock::now();
    }
}

// Hands every queued event to the machine. Reading the window system's connection costs a
// handful of system calls, and the editor polls in tight loops, so the connection is read at most
// once a millisecond; a program that waits sleeps on the connection, which is read as soon as
// anything arrives.
bool SdlHost::Window::takeEvents(Clock::time_point now) {
    if (now - lastConnectionRead_ >= connectionReadInterval) {
        SDL_PumpEvents();
        lastConnectionRead_ = now;
    }
    bool any = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        any = true;
        handle(event, now);
    }
    return any;
}

void SdlHost::Window::handle(const SDL_Event& event, Clock::time_point now) {
    switch (event.type) {
        case SDL_QUIT:
            // The close button: the program decides how it ends.
            throw EndRequest{EndRequest::Cause::closeButton};
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            movePointer(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            pressButton(event.button, now);
            break;
        case SDL_MOUSEBUTTONUP:
            releaseButton(event.button, now);
            break;
        case SDL_KEYDOWN:
            if (isEnter(event.key.keysym.sym) && (event.key.keysym.mod & KMOD_ALT)) {
                // Alt+Enter belongs to the window, not to the program.
                if (!event.key.repeat) toggleFullScreen();
                swallowEnterRelease_ = true;
                break;
            }
            keyboard_.keyDown(event.key, now);
            break;
        case SDL_KEYUP:
            if (swallowEnterRelease_ && isEnter(event.key.keysym.sym)) {
                swallowEnterRelease_ = false;
                break;
            }
            keyboard_.keyUp(event.key, now);
            break;
        case SDL_TEXTINPUT:
            keyboard_.textInput(event.text.text);
            break;
        default:
            break;
    }
}

void SdlHost::Window::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            attachCanvas();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sendWhole_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pinPointerToEdge();
            break;
        default:
            break;
    }
}

void SdlHost::Window::movePointer(int windowX, int windowY) {
    const ScreenPoint point = ScreenPixelAt(renderer_.graphicsPlacement(), windowX, windowY);
    if (point.x == machine.mouse.x && point.y == machine.mouse.y) return;
    machine.mouse.x = point.x;
    machine.mouse.y = point.y;
    NoteScreenChange();
    ++pointerMoves_;
}

// The last motion inside the window may lie well inside it when the pointer left fast; where
// the pointer is now decides the edge the emulated one stays at.
void SdlHost::Window::pinPointerToEdge() {
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    movePointer(pointerX - windowX, pointerY - windowY);
}

void SdlHost::Window::pressButton(const SDL_MouseButtonEvent& event, Clock::time_point now) {
    movePointer(event.x, event.y);
    const int bit = buttonBit(event.button);
    if (bit == 0) return;
    machine.mouse.buttons |= bit;
    buttonReleases_.pressed(bit, now);
}

void SdlHost::Window::releaseButton(const SDL_MouseButtonEvent& event, Clock::time_point now) {
    movePointer(event.x, event.y);
    const int bit = buttonBit(event.button);
    if (bit != 0 && buttonReleases_.releaseNow(bit, now)) machine.mouse.buttons &= ~bit;
}

void SdlHost::Window::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlHost::Window::warpPointer(int x, int y) {
    // The program moves the pointer inside its window; a user's pointer elsewhere on the
    // desktop is left where the user put it.
    if (SDL_GetMouseFocus() != window_) return;
    const ScreenPlacement placement = renderer_.graphicsPlacement();
    SDL_WarpMouseInWindow(window_, placement.left + x * placement.scale + placement.scale / 2,
                          placement.top + y * placement.scale + placement.scale / 2);
}

void SdlHost::Window::serve(Clock::time_point now, bool programSettled) {
    if (machine.unsavedWork != shownUnsavedWork_) {
        shownUnsavedWork_ = machine.unsavedWork;
        SDL_SetWindowTitle(window_, shownUnsavedWork_ ? "*pixmint" : "pixmint");
    }
    if (machine.wakeAt >= 0 && now >= epoch_ + std::chrono::milliseconds(machine.wakeAt))
        machine.wakeAt = -1;
    keyboard_.applyDueReleases(now);
    for (const int bit : buttonReleases_.takeDue(now)) machine.mouse.buttons &= ~bit;
    presentIfDue(now, programSettled);
    sound_.pauseWhenDone(now);
}

bool SdlHost::Window::cursorLit(Clock::time_point now) const {
    if (!machine.cursor.shown) return true;
    const auto ticks = (now - epoch_) / retraceTick;
    return (ticks / ticksPerBlinkPhase) % 2 == 0;
}

// A frame goes out when anything visible changed, at most once per retrace tick, but at once
// when the last one is older than a tick, so an isolated click or key shows without delay. It
// waits for the program to settle (to poll on without news), so that what the program draws in
// answer to an event goes out in the same frame as the pointer; a program that does not settle
// gets its frame a tick after the change all the same.
void SdlHost::Window::presentIfDue(Clock::time_point now, bool programSettled) {
    const bool lit = cursorLit(now);
    if (machine.screenChanges == shownChanges_ && lit == shownCursorLit_ && !sendWhole_) {
        presentPending_ = false;
        return;
    }
    if (!presentPending_) {
        presentPending_ = true;
        pendingSince_ = now;
    }
    if (now - lastPresent_ < retraceTick) return;
    if (!programSettled && now - pendingSince_ < retraceTick) return;
    present(now, lit);
}

void SdlHost::Window::present(Clock::time_point now, bool cursorLit) {
    // When every change since the last frame was the host's own pointer moves, the screen
    // itself need not be compared.
    const bool screenTouched = machine.screenChanges - shownChanges_ != pointerMoves_;
    shownChanges_ = machine.screenChanges;
    pointerMoves_ = 0;
    shownCursorLit_ = cursorLit;
    presentPending_ = false;
    const std::vector<WindowRect>& changed = renderer_.update(machine, cursorLit, screenTouched);
    if (changed.empty() && !sendWhole_) return;
    send(changed);
    lastPresent_ = now;
    if constexpr (tracePresents) {
        const auto end =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
        std::fprintf(stderr, "present %lld %d %d %zu\n", static_cast<long long>(end.count()),
                     machine.mouse.x, machine.mouse.y, changed.size());
    }
}

void SdlHost::Window::send(const std::vector<WindowRect>& changed) {
    rects_.clear();
    if (sendWhole_) {
        rects_.push_back({0, 0, windowSurface_->w, windowSurface_->h});
    } else {
        for (const WindowRect& rect : changed) {
            rects_.push_back({rect.x, rect.y, rect.width, rect.height});
        }
    }
    sendWhole_ = false;
    if (ownCanvas_ != nullptr) {
        for (SDL_Rect rect : rects_) SDL_BlitSurface(ownCanvas_, &rect, windowSurface_, &rect);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

std::optional<Clock::time_point> SdlHost::Window::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    if (presentPending_) consider(earliest, lastPresent_ + retraceTick);
    if (machine.cursor.shown) {
        const auto phases = (Clock::now() - epoch_) / retraceTick / ticksPerBlinkPhase;
        consider(earliest, epoch_ + (phases + 1) * ticksPerBlinkPhase * retraceTick);
    }
    consider(earliest, keyboard_.nextRelease());
    consider(earliest, buttonReleases_.nextDue());
    consider(earliest, sound_.nextCheck());
    if (machine.wakeAt >= 0) consider(earliest, epoch_ + std::chrono::milliseconds(machine.wakeAt));
    return earliest;
}

SdlHost::SdlHost() : window_(std::make_unique<Window>()) {}

SdlHost::~SdlHost() = default;

void SdlHost::pump() {
    window_->pump();
}

void SdlHost::waitRetrace() {
    window_->waitRetrace();
}

void SdlHost::tone(double hertz, double seconds) {
    window_->play(hertz, seconds);
}

void SdlHost::beep() {
    window_->play(beepHertz, beepSeconds);
}

std::int64_t SdlHost::elapsedMilliseconds() const {
    return window_->elapsedMilliseconds();
}

void SdlHost::warpPointer(int x, int y) {
    window_->warpPointer(x, y);
}
