#include "platform/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/browser_keyboard.h"
#include "platform/browser_pointer.h"
#include "platform/frame_renderer.h"
#include "platform/machine.h"
#include "platform/release_delay.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Clock::duration retraceTick = std::chrono::nanoseconds(1'000'000'000 / 70);
// The text cursor is lit for 16 ticks and dark for 16, about as fast as a VGA blinks it.
constexpr int ticksPerBlinkPhase = 16;
// Polls in a row that found no new event before the program counts as settled; see
// SdlHost::Window::pump, whose rule this is.
constexpr int quietPollsBeforeWaiting = 8;
// The page's events, timers and frames wait while the program runs, so a program that does not
// settle still hands the browser its turn this often.
constexpr Clock::duration longestRun = retraceTick;
constexpr double beepHertz = 800;
constexpr double beepSeconds = 0.1;

// An event as the page queues it (platform/web_host.js): its kind and four numbers.
struct PageEvent {
    enum Kind : std::int32_t {
        pointerMove = 1,   // x, y in canvas pixels
        buttons = 2,       // the buttons now down (bit 0 left, 1 right, 2 middle), x, y
        pointerLeave = 3,  // x, y where the pointer left
        keyDown = 4,       // usage, text, modifiers, repeat
        keyUp = 5,         // usage, modifiers
        resize = 6,        // width, height of the canvas in device pixels
        blur = 7,          // the page lost the keyboard
    };
    std::int32_t kind;
    std::int32_t a, b, c, d;
};
constexpr int eventsPerTake = 64;
static_assert(sizeof(WindowRect) == 4 * sizeof(std::int32_t),
              "the page reads rectangles as four ints");

// clang-format off
EM_JS(void, watchPage, (), { pixmintHost.watchPage(); });
EM_JS(int, takePageEvents, (PageEvent* events, int capacity), {
    return pixmintHost.takeEvents(events, capacity);
});
EM_ASYNC_JS(void, yieldToPage, (double milliseconds), {
    await pixmintHost.sleep(milliseconds);
});
EM_ASYNC_JS(void, openWorkingDirectory, (), {
    await pixmintHost.openFiles();
});
EM_JS(void, putOnCanvas, (const std::uint32_t* pixels, int width, int height,
                          const WindowRect* rects, int count), {
    pixmintHost.present(pixels, width, height, rects, count);
});
EM_JS(void, showUnsavedWork, (bool unsaved), { pixmintHost.setUnsavedWork(unsaved); });
EM_JS(void, playSquareWave, (double hertz, double seconds), { pixmintHost.tone(hertz, seconds); });
EM_JS(void, showProgramEnd, (int code), { pixmintHost.ended(code); });
// clang-format on

void consider(std::optional<Clock::time_point>& earliest, std::optional<Clock::time_point> t) {
    if (t && (!earliest || *t < *earliest)) earliest = t;
}

}  // namespace

class WebHost::Page {
  public:
    Page();

    void pump();
    void waitRetrace();
    std::int64_t elapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
    }
    void programMovedPointer(int x, int y) { pointer_.programMoved({x, y}); }
    void ended(int code);

  private:
    bool takeEvents(Clock::time_point now);
    void handle(const PageEvent& event, Clock::time_point now);
    void resize(int width, int height);
    void movePointerTo(ScreenPoint point);
    void setButtons(int buttons, Clock::time_point now);
    void serve(Clock::time_point now, bool programSettled);
    void presentIfDue(Clock::time_point now, bool programSettled);
    void present(Clock::time_point now, bool cursorLit);
    void sleep();
    void yieldUntil(std::optional<Clock::time_point> deadline);
    bool cursorLit(Clock::time_point now) const;
    bool somethingHeld() const;
    std::optional<Clock::time_point> nextDeadline() const;
    ScreenPoint screenPixelAt(int canvasX, int canvasY) const {
        return ScreenPixelAt(renderer_.graphicsPlacement(), canvasX, canvasY);
    }

    FrameRenderer renderer_;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    BrowserKeyboard keyboard_{retraceTick};
    ReleaseDelay buttonReleases_{retraceTick};
    BrowserPointer pointer_;
    Clock::time_point epoch_;  // tick 0 of the retrace clock
    Clock::time_point lastPresent_;
    Clock::time_point lastYield_;
    std::uint64_t shownChanges_ = 0;
    std::uint64_t pointerMoves_ = 0;  // of the changes since, those that moved the pointer
    bool shownCursorLit_ = true;
    bool presentPending_ = false;
    bool redrawAll_ = true;
    Clock::time_point pendingSince_;
    bool shownUnsavedWork_ = false;
    int quietPolls_ = 0;
    int keysWaitingBefore_ = 0;
    int buttonsDown_ = 0;  // as the page last reported them, before any release held back
    std::vector<PageEvent> events_ = std::vector<PageEvent>(eventsPerTake);
};

WebHost::Page::Page() {
    // The runtime starts with a umask that leaves new files without any permission bits.
    ::umask(022);
    watchPage();
    openWorkingDirectory();
    machine.mouse.installed = true;
    epoch_ = Clock::now();
    lastPresent_ = epoch_ - retraceTick;
    lastYield_ = epoch_;
    takeEvents(epoch_);  // the canvas's size comes first
}

void WebHost::Page::pump() {
    Clock::time_point now = Clock::now();
    const bool events = takeEvents(now);
    // A program that takes keys out of the buffer is busy with them, not waiting.
    const int keysWaiting = machine.keys.size();
    const bool keysTaken = keysWaiting < keysWaitingBefore_;
    keysWaitingBefore_ = keysWaiting;
    quietPolls_ = events || keysTaken ? 0 : quietPolls_ + 1;
    const bool settled = quietPolls_ >= quietPollsBeforeWaiting;
    serve(now, settled);
    if (settled) {
        sleep();
    } else if (now - lastYield_ >= longestRun) {
        yieldUntil(now);
    } else {
        return;
    }
    // Whatever ended the wait may change what the program reads, so it gets a full pass again.
    quietPolls_ = 0;
    now = Clock::now();
    takeEvents(now);
    serve(now, false);
    keysWaitingBefore_ = machine.keys.size();
}

// The program has done all it had to do and keeps polling: wait until an event comes or the
// host has something to do. While a button or a key is held, the program may repeat what it
// does on every retrace tick, so the wait ends at the next tick at the latest.
void WebHost::Page::sleep() {
    std::optional<Clock::time_point> deadline = nextDeadline();
    if (somethingHeld()) {
        const auto ticks = (Clock::now() - epoch_) / retraceTick;
        consider(deadline, epoch_ + (ticks + 1) * retraceTick);
    }
    yieldUntil(deadline);
}

void WebHost::Page::waitRetrace() {
    const auto ticks = (Clock::now() - epoch_) / retraceTick;
    const Clock::time_point nextTick = epoch_ + (ticks + 1) * retraceTick;
    for (;;) {
        const Clock::time_point now = Clock::now();
        takeEvents(now);
        serve(now, true);
        if (now >= nextTick) return;
        std::optional<Clock::time_point> deadline = nextTick;
        consider(deadline, nextDeadline());
        yieldUntil(deadline);
    }
}

void WebHost::Page::yieldUntil(std::optional<Clock::time_point> deadline) {
    double milliseconds = -1;  // no deadline: until an event comes
    if (deadline) {
        const auto left = std::chrono::duration<double, std::milli>(*deadline - Clock::now());
        milliseconds = std::max(left.count(), 0.0);
    }
    yieldToPage(milliseconds);
    lastYield_ = Clock::now();
}

bool WebHost::Page::takeEvents(Clock::time_point now) {
    bool any = false;
    for (;;) {
        const int count = takePageEvents(events_.data(), eventsPerTake);
        for (int i = 0; i < count; ++i) handle(events_[i], now);
        any = any || count > 0;
        if (count < eventsPerTake) return any;
    }
}

void WebHost::Page::handle(const PageEvent& event, Clock::time_point now) {
    switch (event.kind) {
        case PageEvent::pointerMove:
            movePointerTo(pointer_.moved(screenPixelAt(event.a, event.b),
                                         {machine.mouse.x, machine.mouse.y}));
            break;
        case PageEvent::buttons:
            movePointerTo(pointer_.moved(screenPixelAt(event.b, event.c),
                                         {machine.mouse.x, machine.mouse.y}));
            setButtons(event.a, now);
            break;
        case PageEvent::pointerLeave:
            movePointerTo(pointer_.left(screenPixelAt(event.a, event.b)));
            break;
        case PageEvent::keyDown:
            keyboard_.keyDown({event.a, static_cast<char32_t>(event.b),
                               static_cast<std::uint8_t>(event.c), event.d != 0},
                              now);
            break;
        case PageEvent::keyUp:
            keyboard_.keyUp({event.a, 0, static_cast<std::uint8_t>(event.b), false}, now);
            break;
        case PageEvent::resize:
            resize(event.a, event.b);
            break;
        case PageEvent::blur:
            keyboard_.releaseAll();
            break;
        default:
            break;
    }
}

void WebHost::Page::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    // The page takes the bytes as they lie in memory: red, green, blue, alpha.
    renderer_.attach({pixels_.data(), width_, width_, height_, {0, 8, 16, 0xFF000000u}});
    pointer_.forgetLast();
    redrawAll_ = true;
}

void WebHost::Page::movePointerTo(ScreenPoint point) {
    if (point.x == machine.mouse.x && point.y == machine.mouse.y) return;
    machine.mouse.x = point.x;
    machine.mouse.y = point.y;
    NoteScreenChange();
    ++pointerMoves_;
}

void WebHost::Page::setButtons(int buttons, Clock::time_point now) {
    for (const int bit : {1, 2, 4}) {
        const bool wasDown = (buttonsDown_ & bit) != 0, isDown = (buttons & bit) != 0;
        if (isDown && !wasDown) {
            machine.mouse.buttons |= bit;
            buttonReleases_.pressed(bit, now);
        } else if (wasDown && !isDown && buttonReleases_.releaseNow(bit, now)) {
            machine.mouse.buttons &= ~bit;
        }
    }
    buttonsDown_ = buttons & 7;
}

void WebHost::Page::serve(Clock::time_point now, bool programSettled) {
    if (machine.unsavedWork != shownUnsavedWork_) {
        shownUnsavedWork_ = machine.unsavedWork;
        showUnsavedWork(shownUnsavedWork_);
    }
    if (machine.wakeAt >= 0 && now >= epoch_ + std::chrono::milliseconds(machine.wakeAt))
        machine.wakeAt = -1;
    keyboard_.applyDueReleases(now);
    for (const int bit : buttonReleases_.takeDue(now)) machine.mouse.buttons &= ~bit;
    presentIfDue(now, programSettled);
}

bool WebHost::Page::cursorLit(Clock::time_point now) const {
    if (!machine.cursor.shown) return true;
    const auto ticks = (now - epoch_) / retraceTick;
    return (ticks / ticksPerBlinkPhase) % 2 == 0;
}

bool WebHost::Page::somethingHeld() const {
    return machine.mouse.buttons != 0 || keyboard_.anyDown();
}

// A frame goes out when anything visible changed, at most once per retrace tick, and waits for
// the program to settle so that what it draws in answer to an event goes out with the pointer;
// the same rule as the window's (SdlHost::Window::presentIfDue).
void WebHost::Page::presentIfDue(Clock::time_point now, bool programSettled) {
    if (width_ == 0) return;
    const bool lit = cursorLit(now);
    if (machine.screenChanges == shownChanges_ && lit == shownCursorLit_ && !redrawAll_) {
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

void WebHost::Page::present(Clock::time_point now, bool lit) {
    // When every change since the last frame was the pointer's own, the screen itself need not
    // be compared.
    const bool screenTouched = machine.screenChanges - shownChanges_ != pointerMoves_;
    shownChanges_ = machine.screenChanges;
    pointerMoves_ = 0;
    shownCursorLit_ = lit;
    presentPending_ = false;
    const std::vector<WindowRect>& changed = renderer_.update(machine, lit, screenTouched);
    if (redrawAll_) {
        const WindowRect whole{0, 0, width_, height_};
        putOnCanvas(pixels_.data(), width_, height_, &whole, 1);
        redrawAll_ = false;
    } else if (!changed.empty()) {
        putOnCanvas(pixels_.data(), width_, height_, changed.data(),
                    static_cast<int>(changed.size()));
    } else {
        return;
    }
    lastPresent_ = now;
}

std::optional<Clock::time_point> WebHost::Page::nextDeadline() const {
    std::optional<Clock::time_point> earliest;
    if (presentPending_) consider(earliest, lastPresent_ + retraceTick);
    if (machine.cursor.shown) {
        const auto phases = (Clock::now() - epoch_) / retraceTick / ticksPerBlinkPhase;
        consider(earliest, epoch_ + (phases + 1) * ticksPerBlinkPhase * retraceTick);
    }
    consider(earliest, keyboard_.nextRelease());
    consider(earliest, buttonReleases_.nextDue());
    if (machine.wakeAt >= 0) consider(earliest, epoch_ + std::chrono::milliseconds(machine.wakeAt));
    return earliest;
}

void WebHost::Page::ended(int code) {
    // With the program gone, nothing moves the pointer any more; the last screen stays without it.
    machine.mouse.hideCounter = -1;
    NoteScreenChange();
    const Clock::time_point now = Clock::now();
    if (width_ != 0) present(now, cursorLit(now));
    showProgramEnd(code);
}

WebHost::WebHost() : page_(std::make_unique<Page>()) {}

WebHost::~WebHost() = default;

void WebHost::pump() {
    page_->pump();
}

void WebHost::waitRetrace() {
    page_->waitRetrace();
}

void WebHost::tone(double hertz, double seconds) {
    playSquareWave(hertz, seconds);
}

void WebHost::beep() {
    playSquareWave(beepHertz, beepSeconds);
}

std::int64_t WebHost::elapsedMilliseconds() const {
    return page_->elapsedMilliseconds();
}

void WebHost::warpPointer(int x, int y) {
    page_->programMovedPointer(x, y);
}

void WebHost::programEnded(int code) {
    page_->ended(code);
}
