#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/hosting/pacing.h"
#include "platform/machine/host.h"

// Thrown by the scripted host when its steps are used up, to end a run that would otherwise
// poll for ever.
struct ScriptFinished {};

// A host without window, wall clock or sleep, for tests. A test lists input steps; each step is
// applied once the program has polled a set number of times since the step before it (a poll is
// any primitive that reads input or waits, a retrace wait included), or at once when the program
// has nothing to do until the user acts: the host paces the program as a window host does, and
// where that one would sleep until the next input, the next step comes. A program that would be
// put to sleep while it should go on polling (a button held, say) thus sees its steps too early,
// and the test sees it. When the last step has been applied and as many polls again have passed,
// the host throws ScriptFinished.
//
//     ScriptedHost host;
//     host.moveTo(10, 10).press().moveTo(30, 10).release();
//     host.run([] { runEditor(); });
//
// A routine that gives a result is run with evaluate, which is empty when the steps ran out
// before the routine returned:
//
//     host.type("SHIP").enter();
//     EXPECT_EQ(host.evaluate([] { return InputLine("NAME", true); }), "SHIP");
//
// The steps change the machine directly. Steps start after the first poll; after(0) makes the
// next step happen at once (a button already held when the routine starts, say).
class ScriptedHost : public Host {
  public:
    // pollsPerStep: the polls between two steps unless a step says otherwise.
    explicit ScriptedHost(int pollsPerStep = 12);
    ~ScriptedHost() override;

    ScriptedHost& moveTo(int x, int y);
    ScriptedHost& press(int buttons = 1);    // the buttons go down, others stay as they are
    ScriptedHost& release(int buttons = 7);  // the buttons come up
    ScriptedHost& click(int x, int y, int buttons = 1);  // move, press, release

    // A key goes down: its make code becomes the last scan code. The Shift, Ctrl and Alt keys
    // set their bits in the keyboard flags; any other key enters the buffer (character 0 for
    // keys without one).
    ScriptedHost& keyDown(std::uint8_t scanCode, std::uint8_t character);
    ScriptedHost& keyUp(std::uint8_t scanCode);  // the release code, make + 128
    // keyDown and keyUp of a key, with the given polls between them.
    ScriptedHost& tapKey(std::uint8_t scanCode, std::uint8_t character, int heldPolls = 1);
    // A tap for every character: printable characters with their US-keyboard scan codes, '\r'
    // as Enter, 27 as Esc, 8 as Backspace.
    ScriptedHost& type(std::string_view text);
    ScriptedHost& enter();
    ScriptedHost& escape();
    ScriptedHost& arrow(std::uint8_t scanCode);  // a tap of a cursor key (scan_code::up, ...)
    ScriptedHost& shift(bool held);              // the left Shift key down or up

    // The window's close button, and a termination signal (SIGTERM, SIGINT, SIGHUP): the poll
    // throws the EndRequest a window host would throw.
    ScriptedHost& closeWindow();
    ScriptedHost& signal(int signalNumber);
    // The window system gone (the X server killed, the compositor ended), as a window host tells
    // it when it still can.
    ScriptedHost& loseDisplay();

    // The clock moves on by that many milliseconds (it also moves by a retrace tick at every
    // retrace wait).
    ScriptedHost& passTime(std::int64_t milliseconds);

    // Nothing happens for that many polls, or until the program has nothing to do but wait for
    // the user (see above).
    ScriptedHost& wait(int polls);
    // Runs an action at this point of the script (to look at the machine mid-run, say). The
    // action runs inside a poll, so it may read the machine but must not call primitives that
    // read input or wait.
    ScriptedHost& then(std::function<void()> action);
    // The next step comes after this many polls instead of the default.
    ScriptedHost& after(int polls);
    // The run starts without a mouse driver.
    ScriptedHost& noMouse();

    // Installs this host, runs the program until it ends or the steps run out, and gives the
    // exit code when the program ended by EndProgram.
    std::optional<int> run(const std::function<void()>& program);

    // Installs this host and runs a routine; gives its result, or nothing when the steps ran
    // out (or the program ended) before it returned.
    template <typename Routine>
    auto evaluate(Routine&& routine)
        -> std::optional<std::remove_cvref_t<std::invoke_result_t<Routine&>>> {
        std::optional<std::remove_cvref_t<std::invoke_result_t<Routine&>>> result;
        run([&] { result = routine(); });
        return result;
    }

    // Whether the last run was stopped because the steps ran out.
    bool ranOut() const { return ranOut_; }

    // Writes the screen as the user would see it to a PNG file.
    void screenshot(const std::string& path) const;

    long polls() const { return polls_; }
    long ticks() const { return ticks_; }
    struct Sound {
        double hertz;
        double seconds;
    };
    const std::vector<Sound>& tones() const { return tones_; }
    int beeps() const { return beeps_; }
    const std::vector<std::pair<int, int>>& warps() const { return warps_; }
    // The mark of unsaved work as a window's title would show it now.
    bool unsavedWorkShown() const { return unsavedWork_ != UnsavedWork::none; }
    UnsavedWork unsavedWorkMark() const { return unsavedWork_; }
    bool finished() const { return next_ >= steps_.size(); }

    void pump(Reading reading) override;
    void waitRetrace() override;
    void tone(double hertz, double seconds) override;
    void beep() override;
    std::int64_t elapsedMilliseconds() const override;
    void warpPointer(int x, int y) override;
    void showUnsavedWork(UnsavedWork work) override { unsavedWork_ = work; }

  private:
    struct Step {
        int delay;
        std::function<void()> apply;
    };
    ScriptedHost& add(std::function<void()> apply);
    bool applyDueSteps();
    HostTime now() const;
    Pacing::Poll pollAt(Reading reading, bool news) const;

    int pollsPerStep_;
    Pacing pacing_;
    bool mouseInstalled_ = true;
    bool ranOut_ = false;
    std::optional<int> nextDelay_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    long sinceLastStep_ = 0;
    long polls_ = 0;
    long ticks_ = 0;
    std::int64_t passedMilliseconds_ = 0;  // by passTime
    std::vector<Sound> tones_;
    int beeps_ = 0;
    std::vector<std::pair<int, int>> warps_;
    UnsavedWork unsavedWork_ = UnsavedWork::none;
};
