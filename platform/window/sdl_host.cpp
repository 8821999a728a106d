#include "platform/window/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hosting/frame_renderer.h"
#include "platform/hosting/host_input.h"
#include "platform/hosting/pacing.h"
#include "platform/hosting/shown_frame.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/system/end_signals.h"
#include "platform/system/errors.h"
#include "platform/window/lost_display.h"
#include "platform/window/sdl_event_wait.h"
#include "platform/window/sdl_full_screen.h"
#include "platform/window/sdl_keyboard.h"
#include "platform/window/sdl_presenter.h"
#include "platform/window/sdl_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr HostTime connectionReadInterval = std::chrono::milliseconds(1);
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
// when no display answers, and a program would run on with no window at all. Elsewhere than on
// Linux and the BSDs the system has one window system of its own, which SDL finds.
void chooseWindowSystem() {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__) || \
    defined(__DragonFly__)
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
#endif
}

void chooseSdlBehaviour() {
    // On X11, SDL draws even a window surface through an OpenGL renderer unless told otherwise,
    // which on a machine without a GPU means Mesa's software rasteriser: some 15 threads and
    // 90 MB for a 320 × 200 picture. The plain window surface, sent with X shared memory, and our
    // own whole-pixel scaler that converts only the changed rectangles measured cheapest here, in
    // CPU, memory and latency, and it is exact pixel for pixel.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The host catches the termination signals itself (EndSignals), to end the program from any
    // state and to wake its sleeps; SDL's own handlers would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The close button comes as the window's close event alone, so that a quit event means that
    // the window system is gone (SDL's Wayland driver sends one when the compositor went) or
    // asks every program to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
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

// Milliseconds from now until the deadline, rounded up; -1 for no deadline.
int millisecondsUntil(std::optional<HostTime> deadline, HostTime now) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

class SdlHost::Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void pump(Reading reading);
    void waitRetrace();
    void warpPointer(int x, int y);
    void showUnsavedWork(UnsavedWork work);
    std::int64_t elapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart()).count();
    }
    void play(double hertz, double seconds) { sound_.play(hertz, seconds, Clock::now()); }

  private:
    void open();
    void close();
    HostTime sinceStart() const { return Clock::now() - epoch_; }
    Pacing::Poll pollAt(HostTime now, Reading reading, bool news) const;
    Pacing::Wakes wakes(HostTime now) const;
    void sleep(HostTime now);
    bool takeEvents(HostTime now);
    bool releaseWaitsForMove(const SDL_Event& event) const;
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void movePointer(int windowX, int windowY);
    void pinPointerToEdge();
    void pressButton(const SDL_MouseButtonEvent& event);
    void releaseButton(const SDL_MouseButtonEvent& event);
    void attachCanvas();
    void serve(HostTime now, bool programSettled);
    void presentIfDue(HostTime now, bool programSettled);
    bool present(bool cursorLit);

    EndSignals signals_;
    SDL_Window* window_ = nullptr;
    std::optional<SdlEventWait> eventWait_;
    std::optional<SdlFullScreen> fullScreen_;
    std::unique_ptr<SdlPresenter> presenter_;
    FrameRenderer renderer_;
    Pacing pacing_;
    SdlKeyboard keyboard_{pacing_};
    SdlSound sound_;
    Clock::time_point epoch_;  // tick 0 of the retrace clock
    HostTime lastConnectionRead_{};
    ShownFrame shown_;
    bool sendWhole_ = false;  // the window system lost what it showed
    bool swallowEnterRelease_ = false;
    UnsavedWork shownUnsavedWork_ = UnsavedWork::none;
    WindowPoint lastPointerInWindow_;
    // The pointer moved since the program last read the mouse, this many polls ago.
    bool moveUnread_ = false;
    int pollsSinceMove_ = 0;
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
        FailWithSdlReason(
            (std::string("cannot open the display ") + (display != nullptr ? display : ""))
                .c_str());
    }
    const int scale = firstScale();
    window_ = SDL_CreateWindow("pixmint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screenWidth * scale, screenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) FailWithSdlReason("cannot open a window");
    // The text screen needs 640 × 400 pixels for its 8 × 16 cells.
    SDL_SetWindowMinimumSize(window_, 2 * screenWidth, 2 * screenHeight);
    SDL_ShowCursor(SDL_DISABLE);
    WatchForLostDisplay(window_);
    eventWait_.emplace(window_, signals_.descriptor());
    fullScreen_.emplace(window_);
    presenter_ = MakeSdlPresenter(window_);
    if constexpr (tracePresents) std::fprintf(stderr, "presenter %s\n", presenter_->name());
    attachCanvas();
    machine.mouse.installed = true;
    epoch_ = Clock::now();
    presentIfDue(HostTime{}, true);
}

void SdlHost::Window::close() {
    eventWait_.reset();
    sound_.close();
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlHost::Window::attachCanvas() {
    renderer_.attach(presenter_->attach());
    sendWhole_ = true;
}

Pacing::Poll SdlHost::Window::pollAt(HostTime now, Reading reading, bool news) const {
    return {now, reading, news, machine.keys.size(), machine.screenChanges, machine.clockReads};
}

Pacing::Wakes SdlHost::Window::wakes(HostTime now) const {
    Pacing::Wakes wakes;
    wakes.cursorBlinking = machine.cursor.shown;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now);
    if (const auto wakeAt = ProgramWakeRequest(milliseconds.count())) {
        wakes.program = std::chrono::milliseconds(*wakeAt);
    }
    if (const auto soundCheck = sound_.nextCheck()) wakes.host = *soundCheck - epoch_;
    return wakes;
}

void SdlHost::Window::pump(Reading reading) {
    HostTime now = sinceStart();
    const bool news = takeEvents(now);
    if (reading == Reading::mouse) moveUnread_ = false;
    const Pacing::Outcome outcome = pacing_.poll(pollAt(now, reading, news));
    ApplyReleases(outcome.releases);
    serve(now, outcome.settled);
    if (!outcome.settled) return;
    // The program has done all it had to do and keeps polling: sleep until an event comes or
    // something is due. Whatever ends the sleep may change what the program reads, so it gets a
    // full pass again to see it.
    sleep(now);
    now = sinceStart();
    takeEvents(now);
    pacing_.woke(pollAt(now, reading, true));
    serve(now, false);
}

void SdlHost::Window::sleep(HostTime now) {
    const Pacing::Sleep plan = pacing_.sleep(now, wakes(now));
    const int timeout = millisecondsUntil(plan.until, now);
    // Input waiting behind an unread press cannot be taken yet; it must not end the sleep.
    if (!plan.wakeOnInput || pacing_.buttonPressUnread()) {
        eventWait_->pause(timeout);
        return;
    }
    eventWait_->wait(timeout);
    lastConnectionRead_ = sinceStart();  // the wait read the connection when it ended
}

void SdlHost::Window::waitRetrace() {
    const HostTime tick = NextRetraceTick(sinceStart());
    for (;;) {
        const HostTime now = sinceStart();
        const bool news = takeEvents(now);
        ApplyReleases(pacing_.poll(pollAt(now, Reading::retrace, news)).releases);
        serve(now, true);
        if (now >= tick) return;
        std::optional<HostTime> until = pacing_.sleep(now, wakes(now)).until;
        if (!until || *until > tick) until = tick;
        if (pacing_.buttonPressUnread()) {
            eventWait_->pause(millisecondsUntil(until, now));
        } else {
            eventWait_->wait(millisecondsUntil(until, now));
            lastConnectionRead_ = sinceStart();
        }
    }
}

// Hands every queued event to the machine. Reading the window system's connection costs a
// handful of system calls, and the editor polls in tight loops, so the connection is read at most
// once a millisecond; a program that waits sleeps on the connection, which is read as soon as
// anything arrives.
bool SdlHost::Window::takeEvents(HostTime now) {
    // A signal to end stands: every poll from then on ends the program's loop.
    if (const auto signal = signals_.caught()) throw EndRequest{EndRequest::Cause::signal, *signal};
    if (now - lastConnectionRead_ >= connectionReadInterval) {
        SDL_PumpEvents();
        lastConnectionRead_ = now;
    }
    ++pollsSinceMove_;
    bool any = false;
    SDL_Event event;
    while (!pacing_.buttonPressUnread() &&
           SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           !releaseWaitsForMove(event)) {
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        any = true;
        handle(event);
    }
    keyboard_.endOfEvents();
    return any;
}

// A button that comes up right after the pointer moved waits until the program has read the
// pointer where it went with the button still down, so that a stroke reaches the place where the
// hand let go; a loop that does not read the mouse gets the release after as many polls as make a
// program settled.
bool SdlHost::Window::releaseWaitsForMove(const SDL_Event& event) const {
    return event.type == SDL_MOUSEBUTTONUP && moveUnread_ &&
           pollsSinceMove_ < HeldInputs::pollsToSettle;
}

void SdlHost::Window::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw EndRequest{EndRequest::Cause::displayLost};
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            movePointer(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            pressButton(event.button);
            break;
        case SDL_MOUSEBUTTONUP:
            releaseButton(event.button);
            break;
        case SDL_KEYDOWN:
            if (isEnter(event.key.keysym.sym) && (event.key.keysym.mod & KMOD_ALT)) {
                // Alt+Enter belongs to the window, not to the program.
                if (!event.key.repeat) fullScreen_->toggle();
                swallowEnterRelease_ = true;
                break;
            }
            keyboard_.keyDown(event.key);
            break;
        case SDL_KEYUP:
            if (swallowEnterRelease_ && isEnter(event.key.keysym.sym)) {
                swallowEnterRelease_ = false;
                break;
            }
            keyboard_.keyUp(event.key);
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
        case SDL_WINDOWEVENT_CLOSE:
            // The close button: the program decides how it ends.
            throw EndRequest{EndRequest::Cause::closeButton};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            attachCanvas();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            sendWhole_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pinPointerToEdge();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases that would go to another window now: nothing stays held for good.
            ApplyReleases(pacing_.releaseAll());
            break;
        default:
            break;
    }
}

void SdlHost::Window::movePointer(int windowX, int windowY) {
    lastPointerInWindow_ = {windowX, windowY};
    const ScreenPoint point = ScreenPixelAt(renderer_.graphicsPlacement(), windowX, windowY);
    if (point.x == machine.mouse.x && point.y == machine.mouse.y) return;
    shown_.movePointer(point);
    moveUnread_ = true;
    pollsSinceMove_ = 0;
}

// The last motion inside the window may lie well inside it when the pointer left fast; where
// the pointer is now decides the edge the emulated one stays at.
void SdlHost::Window::pinPointerToEdge() {
    int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0, width = 0, height = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    SDL_GetWindowSize(window_, &width, &height);
    WindowPoint now{pointerX - windowX, pointerY - windowY};
    // A window system that keeps the pointer's place from its clients (Wayland) leaves SDL with
    // the last place inside the window.
    const bool inside = now.x >= 0 && now.y >= 0 && now.x < width && now.y < height;
    if (inside) {
        now = PastNearestEdge(lastPointerInWindow_.x, lastPointerInWindow_.y, width, height);
    }
    movePointer(now.x, now.y);
}

void SdlHost::Window::pressButton(const SDL_MouseButtonEvent& event) {
    movePointer(event.x, event.y);
    if (const int bit = buttonBit(event.button)) PressButton(pacing_, bit);
}

void SdlHost::Window::releaseButton(const SDL_MouseButtonEvent& event) {
    movePointer(event.x, event.y);
    if (const int bit = buttonBit(event.button)) ReleaseButton(pacing_, bit);
}

void SdlHost::Window::warpPointer(int x, int y) {
    // The program moves the pointer inside its window; a user's pointer elsewhere on the
    // desktop is left where the user put it.
    if (SDL_GetMouseFocus() != window_) return;
    const ScreenPlacement placement = renderer_.graphicsPlacement();
    SDL_WarpMouseInWindow(window_, placement.left + x * placement.scale + placement.scale / 2,
                          placement.top + y * placement.scale + placement.scale / 2);
}

void SdlHost::Window::showUnsavedWork(UnsavedWork work) {
    if (work == shownUnsavedWork_) return;
    shownUnsavedWork_ = work;
    SDL_SetWindowTitle(window_, work == UnsavedWork::none     ? "pixmint"
                                : work == UnsavedWork::copied ? "*pixmint"
                                                              : "*pixmint (no recovery copy)");
}

void SdlHost::Window::serve(HostTime now, bool programSettled) {
    presentIfDue(now, programSettled);
    sound_.pauseWhenDone(epoch_ + now);
}

void SdlHost::Window::presentIfDue(HostTime now, bool programSettled) {
    // A size no event has told of yet; looked for once the program has settled, not at every
    // poll.
    if (programSettled && presenter_->stale()) attachCanvas();
    const bool lit = !machine.cursor.shown || CursorLit(now);
    const bool changed = shown_.outdated(lit) || sendWhole_;
    if (pacing_.frameDue(now, changed, programSettled)) pacing_.presented(now, present(lit));
}

// Brings the window up to date; false when nothing visible had changed after all.
bool SdlHost::Window::present(bool cursorLit) {
    const bool screenTouched = shown_.take(cursorLit);
    const std::vector<WindowRect>& changed = renderer_.update(machine, cursorLit, screenTouched);
    if (changed.empty() && !sendWhole_) return false;
    presenter_->present(changed, sendWhole_);
    sendWhole_ = false;
    if constexpr (tracePresents) {
        const auto end =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
        std::fprintf(stderr, "present %lld %d %d %zu\n", static_cast<long long>(end.count()),
                     machine.mouse.x, machine.mouse.y, changed.size());
    }
    return true;
}

SdlHost::SdlHost() : window_(std::make_unique<Window>()) {}

SdlHost::~SdlHost() = default;

void SdlHost::pump(Reading reading) {
    window_->pump(reading);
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

void SdlHost::showUnsavedWork(UnsavedWork work) {
    window_->showUnsavedWork(work);
}
