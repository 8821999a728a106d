/*
 * Plays a prepared list of input steps to a program by acting as its host. The builder methods
 * only store actions with a delay in polls; run installs the host and starts the program, whose
 * polls and retrace waits then drive pump. Each pump applies the steps that are due, lets the
 * pacing judge whether the program is idle, and finally ends the run by an exception once the
 * script is used up. Time is simulated from retrace ticks and passTime.
 */
#include "platform/scripted/scripted_host.h"

#include <algorithm>

#include "platform/hosting/host_input.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/pictures/screen_image.h"
#include "platform/system/errors.h"

ScriptedHost::ScriptedHost(int pollsPerStep) : pollsPerStep_(pollsPerStep) {}

ScriptedHost::~ScriptedHost() {
    // run leaves the host installed when it returns, so it is taken out here before it is
    // destroyed.
    UninstallHost(*this);
}

ScriptedHost& ScriptedHost::add(std::function<void()> apply) {
    // A delay set by after, wait or tapKey serves one step only and then falls back to the
    // default. In after(0).tapKey(code, character, 3) the key goes down with delay 0 and comes up
    // three polls later.
    steps_.push_back({nextDelay_.value_or(pollsPerStep_), std::move(apply)});
    nextDelay_.reset();
    return *this;
}

ScriptedHost& ScriptedHost::moveTo(int x, int y) {
    return add([x, y] {
        machine.mouse.x = std::clamp(x, 0, screenWidth - 1);
        machine.mouse.y = std::clamp(y, 0, screenHeight - 1);
        NoteScreenChange();
    });
}

ScriptedHost& ScriptedHost::press(int buttons) {
    return add([this, buttons] {
        for (const int bit : {1, 2, 4}) {
            if (buttons & bit) PressButton(pacing_, bit);
        }
    });
}

ScriptedHost& ScriptedHost::release(int buttons) {
    return add([this, buttons] {
        for (const int bit : {1, 2, 4}) {
            // Tested when the step runs, not when it is listed: with only the left button down, a
            // release of 7 lifts just bit 1.
            if (buttons & bit & machine.mouse.buttons) ReleaseButton(pacing_, bit);
        }
    });
}

ScriptedHost& ScriptedHost::click(int x, int y, int buttons) {
    // Three separate steps, each with its own delay, so a preceding after affects only the move.
    return moveTo(x, y).press(buttons).release(buttons);
}

ScriptedHost& ScriptedHost::keyDown(std::uint8_t scanCode, std::uint8_t character) {
    return add([this, scanCode, character] {
        PressKey(pacing_, scanCode);
        // Shift, Ctrl and Alt only change the flags.
        if (ShiftFlagOfKey(scanCode) == 0) PushKey(character, scanCode);
    });
}

ScriptedHost& ScriptedHost::keyUp(std::uint8_t scanCode) {
    return add([this, scanCode] { ReleaseKey(pacing_, scanCode); });
}

ScriptedHost& ScriptedHost::tapKey(std::uint8_t scanCode, std::uint8_t character, int heldPolls) {
    keyDown(scanCode, character);
    nextDelay_ = heldPolls;
    return keyUp(scanCode);
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
    for (char c : text) {
        const auto character = static_cast<std::uint8_t>(c);
        tapKey(ScanCodeOfCharacter(c), character, pollsPerStep_);
    }
    return *this;
}

ScriptedHost& ScriptedHost::enter() {
    return tapKey(scan_code::enter, '\r', pollsPerStep_);
}

ScriptedHost& ScriptedHost::escape() {
    return tapKey(scan_code::escape, 27, pollsPerStep_);
}

ScriptedHost& ScriptedHost::arrow(std::uint8_t scanCode) {
    return tapKey(scanCode, 0, pollsPerStep_);
}

ScriptedHost& ScriptedHost::shift(bool held) {
    return held ? keyDown(scan_code::leftShift, 0) : keyUp(scan_code::leftShift);
}

ScriptedHost& ScriptedHost::closeWindow() {
    // Thrown from inside pump, so it surfaces in the program at whichever call polled or waited.
    return add([] { throw EndRequest{EndRequest::Cause::closeButton}; });
}

ScriptedHost& ScriptedHost::loseDisplay() {
    return add([] { throw EndRequest{EndRequest::Cause::displayLost}; });
}

ScriptedHost& ScriptedHost::signal(int signalNumber) {
    return add([signalNumber] { throw EndRequest{EndRequest::Cause::signal, signalNumber}; });
}

ScriptedHost& ScriptedHost::passTime(std::int64_t milliseconds) {
    return add([this, milliseconds] { passedMilliseconds_ += milliseconds; });
}

ScriptedHost& ScriptedHost::wait(int polls) {
    nextDelay_ = polls;
    return add([] {});
}

ScriptedHost& ScriptedHost::then(std::function<void()> action) {
    return add(std::move(action));
}

ScriptedHost& ScriptedHost::after(int polls) {
    nextDelay_ = polls;
    return *this;
}

ScriptedHost& ScriptedHost::noMouse() {
    mouseInstalled_ = false;
    return *this;
}

std::optional<int> ScriptedHost::run(const std::function<void()>& program) {
    // Step position and counters are not reset, so another run goes on with the steps that are
    // left.
    InstallHost(*this);
    machine.mouse.installed = mouseInstalled_;
    ranOut_ = false;
    try {
        program();
    } catch (const ScriptFinished&) {
        ranOut_ = true;
        // A program that simply returns gives the same empty result; ranOut_ tells the two apart.
        return std::nullopt;
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return std::nullopt;
}

void ScriptedHost::screenshot(const std::string& path) const {
    WritePng(path, RenderScreen());
}

bool ScriptedHost::applyDueSteps() {
    bool any = false;
    // Steps with delay 0 follow in the same poll. With delays 12, 0 and 12, the twelfth poll
    // applies the first two and the third waits twelve more.
    while (next_ < steps_.size() && sinceLastStep_ >= steps_[next_].delay) {
        sinceLastStep_ = 0;
        any = true;
        // The index moves on before the action runs, so a step that throws is not repeated at the
        // next poll.
        steps_[next_++].apply();
    }
    return any;
}

HostTime ScriptedHost::now() const {
    return ticks_ * retraceTick + std::chrono::milliseconds(passedMilliseconds_);
}

Pacing::Poll ScriptedHost::pollAt(Reading reading, bool news) const {
    return {now(), reading, news, machine.keys.size(), machine.screenChanges, machine.clockReads};
}

// The steps are what the user does while the program runs; the pacing decides, as for a window,
// when the program has nothing to do until the user does something. Then the next step comes at
// once, as it would to a window host asleep: a program that slept when it should have gone on
// polling (with a button held, say) sees the step too early, and a test sees the difference.
void ScriptedHost::pump(Reading reading) {
    ++polls_;
    // Counted before the steps are checked, so even a delay of 0 waits for the first poll.
    ++sinceLastStep_;
    const bool news = applyDueSteps();
    const Pacing::Outcome outcome = pacing_.poll(pollAt(reading, news));
    ApplyReleases(outcome.releases);
    Pacing::Wakes wakes;
    if (const auto wakeAt = ProgramWakeRequest(elapsedMilliseconds())) {
        wakes.program = std::chrono::milliseconds(*wakeAt);
    }
    if (outcome.settled) {
        // No wake time means that only the user could wake the program. If one is set, the script
        // keeps its normal pace.
        if (!finished() && !pacing_.sleep(now(), wakes).until) {
            // Pretends the step's full delay has passed, so applyDueSteps takes it, along with any
            // steps of delay 0 behind it.
            sinceLastStep_ = steps_[next_].delay;
            applyDueSteps();
        }
        pacing_.woke(pollAt(reading, true));
    }
    // With the default of 12, the run ends at the twelfth poll after the last step, which gives
    // the program time to react to it.
    if (finished() && sinceLastStep_ >= pollsPerStep_) throw ScriptFinished{};
}

void ScriptedHost::waitRetrace() {
    // The clock moves first, so steps and pacing in this pump already see the new tick.
    ++ticks_;
    pump(Reading::retrace);
}

void ScriptedHost::tone(double hertz, double seconds) {
    tones_.push_back({hertz, seconds});
}

void ScriptedHost::beep() {
    ++beeps_;
}

std::int64_t ScriptedHost::elapsedMilliseconds() const {
    // Multiplying before dividing keeps rounding errors from adding up: at 70 Hz, 1 tick gives 14
    // ms and 7 ticks give exactly 100.
    return passedMilliseconds_ + ticks_ * 1000 / retraceHertz;
}

void ScriptedHost::warpPointer(int x, int y) {
    warps_.emplace_back(x, y);
}
