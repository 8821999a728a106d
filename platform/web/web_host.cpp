#include "platform/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hosting/frame_renderer.h"
#include "platform/hosting/host_input.h"
#include "platform/hosting/pacing.h"
#include "platform/hosting/shown_frame.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/web/browser_keyboard.h"
#include "platform/web/browser_pointer.h"

namespace {

// The page's steady clock, performance.now(). (The library's steady clock comes with all of its
// error reporting, which the page has no other use for.)
HostTime pageClock() {
    return std::chrono::duration_cast<HostTime>(
        std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

// The page's events, timers and frames wait while the program runs, so a program that does not
// settle still hands the browser its turn this often.
constexpr HostTime longestRun = retraceTick;
constexpr double beepHertz = 800;
constexpr double beepSeconds = 0.1;

// An event as the page queues it (platform/web/web_host.js): its kind and four numbers.
struct PageEvent {
    enum Kind : std::int32_t {
        pointerMove = 1,   // x, y in canvas pixels
        buttons = 2,       // the buttons now down (bit 0 left, 1 right, 2 middle), x, y
        pointerLeave = 3,  // x, y where the pointer left
        keyDown = 4,       // usage, text, modifiers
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
EM_JS(int, peekPageEvents, (PageEvent* events, int capacity), {
    return pixmintHost.peekEvents(events, capacity);
});
EM_JS(void, dropPageEvents, (int count), { pixmintHost.dropEvents(count); });
EM_ASYNC_JS(void, yieldToPage, (double milliseconds, bool wakeOnInput), {
    await pixmintHost.sleep(milliseconds, wakeOnInput);
});
EM_ASYNC_JS(void, openWorkingDirectory, (), {
    await pixmintHost.openFiles();
});
EM_JS(void, putOnCanvas, (const std::uint32_t* pixels, int width, int height,
                          const WindowRect* rects, int count), {
    pixmintHost.present(pixels, width, height, rects, count);
});
EM_JS(void, setPageUnsavedWork, (bool unsaved), { pixmintHost.setUnsavedWork(unsaved); });
EM_JS(void, playSquareWave, (double hertz, double seconds), { pixmintHost.tone(hertz, seconds); });
EM_JS(void, showProgramEnd, (int code), { pixmintHost.ended(code); });
// clang-format on

}  // namespace

class WebHost::Page {
  public:
    Page();

    void pump(Reading reading);
    void waitRetrace();
    std::int64_t elapsedMilliseconds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart()).count();
    }
    void programMovedPointer(int x, int y) { pointer_.programMoved({x, y}); }
    void resetPointer(int x, int y) { movePointerTo(pointer_.reset({x, y})); }
    void ended(int code);

  private:
    HostTime sinceStart() const { return pageClock() - epoch_; }
    Pacing::Poll pollAt(HostTime now, Reading reading, bool news) const {
        return {now, reading, news, machine.keys.size(), machine.screenChanges, machine.clockReads};
    }
    Pacing::Wakes wakes(HostTime now) const;
    void yieldUntil(std::optional<HostTime> until, bool wakeOnInput);
    bool takeEvents();
    void handle(const PageEvent& event);
    void resize(int width, int height);
    void movePointerTo(ScreenPoint point);
    void setButtons(int buttons);
    void serve(HostTime now, bool programSettled);
    bool present(bool cursorLit);
    ScreenPoint screenPixelAt(int canvasX, int canvasY) const {
        return ScreenPixelAt(renderer_.graphicsPlacement(), canvasX, canvasY);
    }

    FrameRenderer renderer_;
    std::unique_ptr<std::uint32_t[]> pixels_;  // the canvas's, width_ × height_
    int width_ = 0;
    int height_ = 0;
    Pacing pacing_;
    BrowserKeyboard keyboard_{pacing_};
    BrowserPointer pointer_;
    HostTime epoch_{};  // tick 0 of the retrace clock
    HostTime lastYield_{};
    ShownFrame shown_;
    bool redrawAll_ = true;
    int buttonsDown_ = 0;  // as the page last reported them
    std::vector<PageEvent> events_ = std::vector<PageEvent>(eventsPerTake);
};

WebHost::Page::Page() {
    // The runtime starts with a umask that leaves new files without any permission bits.
    ::umask(022);
    openWorkingDirectory();
    machine.mouse.installed = true;
    epoch_ = pageClock();
    takeEvents();  // the canvas's size comes first
}

Pacing::Wakes WebHost::Page::wakes(HostTime now) const {
    Pacing::Wakes wakes;
    wakes.cursorBlinking = machine.cursor.shown;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now);
    if (const auto wakeAt = ProgramWakeRequest(milliseconds.count())) {
        wakes.program = std::chrono::milliseconds(*wakeAt);
    }
    return wakes;
}

void WebHost::Page::pump(Reading reading) {
    HostTime now = sinceStart();
    const bool news = takeEvents();
    const Pacing::Outcome outcome = pacing_.poll(pollAt(now, reading, news));
    ApplyReleases(outcome.releases);
    serve(now, outcome.settled);
    if (outcome.settled) {
        // The program has done all it had to do and keeps polling: the page has its turn until
        // an event comes or something is due.
        // Input waiting behind an unread press cannot be taken yet; it must not end the wait.
        const Pacing::Sleep plan = pacing_.sleep(now, wakes(now));
        yieldUntil(plan.until, plan.wakeOnInput && !pacing_.buttonPressUnread());
    } else if (now - lastYield_ >= longestRun) {
        yieldUntil(now, false);
    } else {
        return;
    }
    // Whatever came meanwhile may change what the program reads, so it gets a full pass again.
    now = sinceStart();
    takeEvents();
    pacing_.woke(pollAt(now, reading, true));
    serve(now, false);
}

void WebHost::Page::waitRetrace() {
    const HostTime tick = NextRetraceTick(sinceStart());
    for (;;) {
        const HostTime now = sinceStart();
        const bool news = takeEvents();
        ApplyReleases(pacing_.poll(pollAt(now, Reading::retrace, news)).releases);
        serve(now, true);
        if (now >= tick) return;
        std::optional<HostTime> until = pacing_.sleep(now, wakes(now)).until;
        if (!until || *until > tick) until = tick;
        yieldUntil(until, !pacing_.buttonPressUnread());
    }
}

// The page runs its events, timers and frames, until the time (or until an event comes, when
// there is none); an event ends it early only with wakeOnInput.
void WebHost::Page::yieldUntil(std::optional<HostTime> until, bool wakeOnInput) {
    double milliseconds = -1;
    if (until) {
        const auto left = std::chrono::duration<double, std::milli>(*until - sinceStart());
        milliseconds = std::max(left.count(), 0.0);
    }
    yieldToPage(milliseconds, wakeOnInput);
    lastYield_ = sinceStart();
}

// Hands the page's events to the machine, in order. After a button press it takes no more until
// the program has read the mouse, so that a press followed at once by a move is seen where it
// happened (where a drag starts); the rest wait in the page's queue.
bool WebHost::Page::takeEvents() {
    bool any = false;
    for (;;) {
        const int count = peekPageEvents(events_.data(), eventsPerTake);
        int taken = 0;
        while (taken < count && !pacing_.buttonPressUnread()) handle(events_[taken++]);
        dropPageEvents(taken);
        any = any || taken > 0;
        if (taken < eventsPerTake) break;
    }
    keyboard_.endOfEvents();
    return any;
}

void WebHost::Page::handle(const PageEvent& event) {
    switch (event.kind) {
        case PageEvent::pointerMove:
            movePointerTo(pointer_.moved(screenPixelAt(event.a, event.b),
                                         {machine.mouse.x, machine.mouse.y}));
            break;
        case PageEvent::buttons:
            movePointerTo(pointer_.moved(screenPixelAt(event.b, event.c),
                                         {machine.mouse.x, machine.mouse.y}));
            setButtons(event.a);
            break;
        case PageEvent::pointerLeave:
            movePointerTo(pointer_.left(screenPixelAt(event.a, event.b)));
            break;
        case PageEvent::keyDown:
            keyboard_.keyDown(
                {event.a, static_cast<char32_t>(event.b), static_cast<std::uint8_t>(event.c)});
            break;
        case PageEvent::keyUp:
            keyboard_.keyUp({event.a, 0, static_cast<std::uint8_t>(event.b)});
            break;
        case PageEvent::resize:
            resize(event.a, event.b);
            break;
        case PageEvent::blur:
            // The browser sends no releases for what is down when the page loses the keyboard.
            ApplyReleases(pacing_.releaseAll());
            buttonsDown_ = 0;
            break;
        default:
            break;
    }
}

void WebHost::Page::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Left as it comes: the renderer paints every pixel of a canvas it is given before the page
    // shows any (and filling megabytes twice shows in the start-up).
    pixels_.reset(new std::uint32_t[static_cast<std::size_t>(width_) * height_]);
    // The page takes the bytes as they lie in memory: red, green, blue, alpha.
    renderer_.attach({pixels_.get(), width_, width_, height_, {0, 8, 16, 0xFF000000u}});
    pointer_.forgetLast();
    redrawAll_ = true;
}

void WebHost::Page::movePointerTo(ScreenPoint point) {
    shown_.movePointer(point);
}

void WebHost::Page::setButtons(int buttons) {
    for (const int bit : {1, 2, 4}) {
        const bool wasDown = (buttonsDown_ & bit) != 0, isDown = (buttons & bit) != 0;
        if (isDown && !wasDown) PressButton(pacing_, bit);
        if (wasDown && !isDown) ReleaseButton(pacing_, bit);
    }
    buttonsDown_ = buttons & 7;
}

void WebHost::Page::serve(HostTime now, bool programSettled) {
    if (width_ == 0) return;
    const bool lit = !machine.cursor.shown || CursorLit(now);
    const bool changed = shown_.outdated(lit) || redrawAll_;
    if (pacing_.frameDue(now, changed, programSettled)) pacing_.presented(now, present(lit));
}

// Brings the canvas up to date; false when nothing visible had changed after all.
bool WebHost::Page::present(bool lit) {
    const bool screenTouched = shown_.take(lit);
    const std::vector<WindowRect>& changed = renderer_.update(machine, lit, screenTouched);
    if (redrawAll_) {
        const WindowRect whole{0, 0, width_, height_};
        putOnCanvas(pixels_.get(), width_, height_, &whole, 1);
        redrawAll_ = false;
        return true;
    }
    if (changed.empty()) return false;
    putOnCanvas(pixels_.get(), width_, height_, changed.data(), static_cast<int>(changed.size()));
    return true;
}

void WebHost::Page::ended(int code) {
    // With the program gone, nothing moves the pointer any more; the last screen stays without it.
    machine.mouse.hideCounter = -1;
    NoteScreenChange();
    const HostTime now = sinceStart();
    if (width_ != 0) present(!machine.cursor.shown || CursorLit(now));
    showProgramEnd(code);
}

WebHost::WebHost() : page_(std::make_unique<Page>()) {}

WebHost::~WebHost() = default;

void WebHost::pump(Reading reading) {
    page_->pump(reading);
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

void WebHost::resetPointer(int x, int y) {
    page_->resetPointer(x, y);
}

void WebHost::showUnsavedWork(UnsavedWork work) {
    // The first call also tells the page that the editor's passes, and with them the recovery
    // copy, have begun.
    const bool unsaved = work != UnsavedWork::none;
    if (shownUnsavedWork_ == unsaved) return;
    shownUnsavedWork_ = unsaved;
    setPageUnsavedWork(unsaved);
}

void WebHost::programEnded(int code) {
    page_->ended(code);
}
