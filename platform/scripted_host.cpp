/*
 * Plays a prepared script of mouse, key and timing steps into the global machine while a program
 * runs under run. The builder methods leave the machine alone; they queue closures, each with a
 * delay counted in polls. The program drives the replay itself: pump, called directly or through
 * waitRetrace, counts polls and applies the steps that are due. Once the script is used up, pump
 * throws ScriptFinished to end the program, and run catches it.
 */
#include "platform/scripted_host.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen_image.h"

ScriptedHost::ScriptedHost(int pollsPerStep) : pollsPerStep_(pollsPerStep) {}

ScriptedHost::~ScriptedHost() {
    UninstallHost(*this);
}

namespace {

// The keyboard flag bit of a Shift, Ctrl or Alt key, or 0 for any other key.
std::uint8_t flagOfKey(std::uint8_t scanCode) {
    switch (scanCode) {
        case scan_code::rightShift:
            return 1;
        case scan_code::leftShift:
            return 2;
        case scan_code::ctrl:
            return 4;
        case scan_code::alt:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

ScriptedHost& ScriptedHost::add(std::function<void()> apply) {
    // A delay set by after, wait or tapKey serves one step only; later steps fall back to
    // pollsPerStep_.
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
    return add([buttons] { machine.mouse.buttons |= buttons; });
}

ScriptedHost& ScriptedHost::release(int buttons) {
    return add([buttons] { machine.mouse.buttons &= ~buttons; });
}

ScriptedHost& ScriptedHost::click(int x, int y, int buttons) {
    return moveTo(x, y).press(buttons).release(buttons);
}

ScriptedHost& ScriptedHost::keyDown(std::uint8_t scanCode, std::uint8_t character) {
    return add([scanCode, character] {
        machine.lastScanCode = scanCode;
        if (const std::uint8_t flag = flagOfKey(scanCode)) {
            machine.shiftBits |= flag;
        } else {
            PushKey(character, scanCode);
        }
    });
}

ScriptedHost& ScriptedHost::keyUp(std::uint8_t scanCode) {
    return add([scanCode] {
        machine.lastScanCode = static_cast<std::uint8_t>(scanCode | scan_code::releaseBit);
        machine.shiftBits = static_cast<std::uint8_t>(machine.shiftBits & ~flagOfKey(scanCode));
    });
}

ScriptedHost& ScriptedHost::tapKey(std::uint8_t scanCode, std::uint8_t character, int heldPolls) {
    keyDown(scanCode, character);
    // Set after keyDown, which has used up any delay left by after(); this one is the gap between
    // press and release.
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
    return add([] { throw EndRequest{EndRequest::Cause::closeButton}; });
}

ScriptedHost& ScriptedHost::signal(int signalNumber) {
    return add([signalNumber] { throw EndRequest{EndRequest::Cause::signal, signalNumber}; });
}

ScriptedHost& ScriptedHost::passTime(std::int64_t milliseconds) {
    return add([this, milliseconds] { passedMilliseconds_ += milliseconds; });
}

// The next step's delay counts from this empty one: with pollsPerStep_ at 2, wait(10) puts the
// next step 12 polls after the one before.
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

// Gives the exit code of a ProgramExit, or nothing both when the script ran out and when the
// program returned; ranOut_ tells these two apart. next_ is not rewound, so a second run goes on
// with the steps left over.
std::optional<int> ScriptedHost::run(const std::function<void()>& program) {
    InstallHost(*this);
    machine.mouse.installed = mouseInstalled_;
    ranOut_ = false;
    try {
        program();
    } catch (const ScriptFinished&) {
        ranOut_ = true;
        return std::nullopt;
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return std::nullopt;
}

void ScriptedHost::screenshot(const std::string& path) const {
    WritePng(path, RenderScreen());
}

void ScriptedHost::pump() {
    ++polls_;
    ++sinceLastStep_;
    // Delays count from the previous step, so a step with delay 0 runs in the same poll as that
    // one. next_ moves on before apply is called, so a step that throws, such as closeWindow, is
    // not played again.
    while (next_ < steps_.size() && sinceLastStep_ >= steps_[next_].delay) {
        sinceLastStep_ = 0;
        steps_[next_++].apply();
    }
    // The program gets pollsPerStep_ polls to answer the last step.
    if (next_ >= steps_.size() && sinceLastStep_ >= pollsPerStep_) throw ScriptFinished{};
}

void ScriptedHost::waitRetrace() {
    ++ticks_;
    pump();
}

void ScriptedHost::tone(double hertz, double seconds) {
    tones_.push_back({hertz, seconds});
}

void ScriptedHost::beep() {
    ++beeps_;
}

std::int64_t ScriptedHost::elapsedMilliseconds() const {
    // Multiplying first keeps the fraction: 7 ticks give 100 ms, not 7 × 14 = 98.
    return passedMilliseconds_ + ticks_ * 1000 / 70;
}

void ScriptedHost::warpPointer(int x, int y) {
    warps_.emplace_back(x, y);
}
