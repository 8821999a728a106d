/*
 * Feeds Pacing with polls, presses and frames on made-up times and checks what it decides, so no
 * test really waits. Pacing watches the program's polls to tell when it is settled, meaning it
 * went through a pass without finding anything to do; the host may then sleep until the time that
 * sleep() gives and reports back with woke(). Presses and releases go through it too, so that a
 * short tap is not missed, and presented() and frameDue() space the frames. SimulatedHost joins
 * these calls into the loop a host would run.
 */
#include "platform/hosting/pacing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/reading_letters.h"

namespace {

using namespace std::chrono_literals;

constexpr HeldInput arrowKey{HeldInput::Device::keyboard, 77};
constexpr HeldInput leftButton{HeldInput::Device::mouse, 1};

// Plays polls written as words: a reading letter (k key buffer, s scan code, m mouse, t retrace
// wait), then "!" when input came with the poll, then the keys waiting in the buffer when they
// changed. Gives the place (from 0) of the first poll at which the program counts as settled.
int firstSettledPoll(const std::string& script) {
    Pacing pacing;
    std::istringstream words(script);
    std::string word;
    // Carried from word to word, because a word without digits leaves the buffer as it was.
    int keys = 0;
    for (int at = 0; words >> word; ++at) {
        // The mark counts only directly after the letter, so digits have to come behind it.
        const bool news = word.size() > 1 && word[1] == '!';
        if (const std::size_t digits = word.find_first_of("0123456789");
            digits != std::string::npos) {
            keys = std::stoi(word.substr(digits));
        }
        // Polls are 1 ms apart, and the count of screen changes stays 0 so that drawing plays no
        // part.
        if (pacing.poll({HostTime{at * 1ms}, ReadingOfLetter(word[0]), news, keys, 0}).settled) {
            return at;
        }
    }
    return -1;
}

TEST(PacingTest, AProgramIsSettledOnceItPollsThroughAWholePassWithoutNews) {
    // A pass runs from one key-buffer read to the next, and the closing read is the one that
    // settles: "k m s s k" settles at 4. News at place 1 spoils that pass, so the one from 4 to 8
    // decides. News that comes with the opening read belongs to the pass it opens, which still
    // settles at 4. In "k3 k2 k1 k0 m s k" the first pass with an empty buffer opens at 3 and
    // closes at 6.
    const struct {
        const char* situation;
        const char* polls;
        int settledAt;
    } cases[] = {
        {"the editor's pass, quiet", "k m s s k", 4},
        {"news in the first pass: it runs to its end, then one more", "k m! s s k m s s k", 8},
        {"news at the key-buffer read: that pass handles it", "k! m s s k", 4},
        {"a key left in the buffer is the next pass's work", "k2 m1 s s k m0 s s k", 8},
        {"a loop that empties the buffer is not waiting", "k3 k2 k1 k0 m s k", 6},
        {"a retrace wait in the pass", "k m t s k m s s k", 8},
        {"a text prompt waiting for a key", "k k", 1},
        {"a drag (mouse and scan code, no key buffer)", "m s m s m s m s m s m s m s m s m s", 15},
        {"news in a drag starts the count again",
         "m s m s m s m s! m s m s m s m s m s m s m s m s", 23},
        {"a program that only waits on the retrace", "t t t t t t t t t t t t t t t t t t", -1},
    };
    // Without key-buffer reads a run of 16 quiet polls stands in for a pass. The drag settles at
    // place 15, and with news at place 7 the count restarts and ends at 7 + 16 = 23. The script of
    // retrace waits runs out unsettled and gives -1.
    for (const auto& c : cases) EXPECT_EQ(firstSettledPoll(c.polls), c.settledAt) << c.situation;
}

TEST(PacingTest, AReleaseThatTakesEffectIsNewsForTheProgram) {
    Pacing pacing;
    pacing.poll({0ms, Reading::keyBuffer, false, 0, 0});
    // The press falls in the middle of a pass, after its key-buffer read.
    pacing.pressed(leftButton);
    // False means the release is held back: the program has not yet had a pass with the button
    // down. The host must keep showing it as pressed.
    EXPECT_FALSE(pacing.released(leftButton));
    EXPECT_FALSE(pacing.poll({1ms, Reading::mouse, false, 0, 0}).settled);
    // This read closes the pass, so the release comes out here. It counts as news, which is why
    // the poll does not settle although its own news flag is false.
    const Pacing::Outcome up = pacing.poll({2ms, Reading::keyBuffer, false, 0, 0});
    EXPECT_EQ(up.releases, std::vector<HeldInput>{leftButton});
    EXPECT_FALSE(up.settled) << "the program has not seen the button come up yet";
    EXPECT_FALSE(pacing.held());
}

constexpr HostTime later = 10s;  // well after any frame and press of the setups below

TEST(PacingTest, ASettledProgramSleepsUntilInputOrWhatIsDueFirst) {
    // About 3 ms past a tick, with the next one some 11 ms ahead, so a wake at the tick cannot be
    // mistaken for one at now + 1 ms or at now itself.
    const HostTime now = later + 3ms;
    const HostTime nextTick = NextRetraceTick(now);
    const struct {
        const char* situation;
        std::function<void(Pacing&)> setUp;
        // Given by position: whether the cursor blinks, the time the program asked for, and the
        // time the host needs for itself.
        Pacing::Wakes wakes;
        // No value means sleeping without a time limit, so input has to be able to end the sleep.
        std::optional<HostTime> until;
        // False lets input that arrives meanwhile wait until the time is up.
        bool wakeOnInput;
    } cases[] = {
        {"nothing held, nothing due", [](Pacing&) {}, {}, std::nullopt, true},
        {"a key held, the program reading the clock",
         [](Pacing& p) {
             // Holding alone does not cause ticks. The last field of the poll, 1 here, says the
             // program read the clock, so its answer to the held key may change with time.
             p.pressed(arrowKey);
             p.poll({later - 1s, Reading::keyBuffer, false, 0, 0, 1});
         },
         {},
         nextTick,
         true},
        {"a button held, the program reading the clock",
         [](Pacing& p) {
             p.pressed(leftButton);
             p.poll({later - 1s, Reading::keyBuffer, false, 0, 0, 1});
         },
         {},
         nextTick,
         true},
        {"a key held, passes that answer it with nothing",
         [](Pacing& p) {
             // Same as the clock case but for the last field, now 0. The pass neither drew nor
             // read the clock, so another one would find the same state and the sleep has no
             // limit.
             p.pressed(arrowKey);
             p.poll({later - 1s, Reading::keyBuffer, false, 0, 0, 0});
         },
         {},
         std::nullopt,
         true},
        {"a key just pressed, the program drawing: the first tick a whole tick later",
         [now](Pacing& p) {
             // Skips the tick 11 ms away, which would repeat the key too soon after the press.
             // NextRetraceTick gives a tick strictly after its argument, so taking off 1 ns still
             // admits one exactly a whole tick from now; here it is about 25.6 ms away.
             p.pressed(arrowKey);
             p.poll({now, Reading::keyBuffer, true, 0, 1});
         },
         {},
         NextRetraceTick(now + retraceTick - 1ns),
         true},
        {"the program drew since the host woke",
         [](Pacing& p) {
             // The screen-change count went from 0 to 1, and that alone asks for another pass at
             // the next tick, with no key held.
             p.poll({later, Reading::keyBuffer, false, 0, 1});
         },
         {},
         nextTick,
         true},
        {"the text cursor blinks", [](Pacing&) {}, {true, {}, {}}, NextBlinkChange(now), true},
        {"the program asked to run by a time",
         [](Pacing&) {},
         {false, now + 5s, {}},
         now + 5s,
         true},
        {"the host's own business", [](Pacing&) {}, {false, {}, now + 40ms}, now + 40ms, true},
        {"the earliest of several",
         [](Pacing& p) { p.pressed(arrowKey); },
         {true, now + 1ms, now + 2s},
         now + 1ms,
         true},
        {"a frame went out 2 ms ago: nothing can show before the next",
         [now](Pacing& p) { p.presented(now - 2ms, true); },
         {},
         now - 2ms + retraceTick,
         false},
        {"a frame went out 2 ms ago, a button held still: every move counts",
         [now](Pacing& p) {
             // Differs from the case before by the held button, which turns the fixed sleep into
             // one that input can end.
             p.presented(now - 2ms, true);
             p.pressed(leftButton);
         },
         {},
         std::nullopt,
         true},
        {"a frame waits for its tick",
         [now](Pacing& p) {
             p.presented(now - 20ms, true);
             // Called for its effect: the change is refused 5 ms after the last frame and
             // remembered as waiting. Its tick, 20 ms ago plus about 14.3 ms, has passed already,
             // so the sleep ends at once.
             p.frameDue(now - 15ms, true, true);  // less than a tick after the last frame
         },
         {},
         now - 20ms + retraceTick,
         true},
    };
    for (const auto& c : cases) {
        Pacing pacing;
        c.setUp(pacing);
        const Pacing::Sleep sleep = pacing.sleep(now, c.wakes);
        EXPECT_EQ(sleep.until, c.until) << c.situation;
        EXPECT_EQ(sleep.wakeOnInput, c.wakeOnInput) << c.situation;
    }
}

TEST(PacingTest, WakingStartsAFreshPassAndForgetsTheDrawingBefore) {
    Pacing pacing;
    // Leaves the screen-change count at 5, which on its own would make the next sleep end at a
    // tick.
    pacing.poll({later, Reading::keyBuffer, false, 0, 5});
    // Passes the same count, which becomes the new baseline, so the sleep below has no limit.
    pacing.woke({later, Reading::keyBuffer, true, 0, 5});
    EXPECT_EQ(pacing.sleep(later, {}).until, std::nullopt);
    // The pass that starts with the read the host woke in is the one that handles the news.
    EXPECT_FALSE(pacing.poll({later, Reading::mouse, false, 0, 5}).settled);
    // The pass opened by woke() closes here without further news. Had waking not opened one, the
    // news would have cost another pass.
    EXPECT_TRUE(pacing.poll({later, Reading::keyBuffer, false, 0, 5}).settled);
}

TEST(PacingTest, FramesGoOutAtMostOncePerTickAndWithoutDelayWhenIsolated) {
    const HostTime t = later;
    const struct {
        const char* situation;
        std::vector<std::pair<HostTime, bool>> earlierFrames;  // (time, anything shown)
        // Times at which frameDue was asked before with a change waiting.
        std::vector<std::pair<HostTime, bool>> changes;        // (time, program settled)
        HostTime asked;
        bool settled;
        bool due;
    } cases[] = {
        {"an isolated change, the program settled", {}, {}, t, true, true},
        {"an isolated change, the program still busy", {}, {}, t, false, false},
        {"busy for a whole tick since the change", {}, {{t, false}}, t + retraceTick, false, true},
        {"within a tick of the last frame", {{t, true}}, {}, t + 5ms, true, false},
        {"a tick after the last frame", {{t, true}}, {}, t + retraceTick, true, true},
        {"a frame that showed nothing does not count", {{t, false}}, {}, t + 1ms, true, true},
    };
    for (const auto& c : cases) {
        Pacing pacing;
        // Frames first, then changes: frameDue judges a change by the frames already reported.
        for (const auto& [when, shown] : c.earlierFrames) pacing.presented(when, shown);
        // The answer is dropped; the call is there to note since when the change has waited. With
        // one noted at t, a busy program still gets its frame at t plus one tick.
        for (const auto& [when, settled] : c.changes) pacing.frameDue(when, true, settled);
        EXPECT_EQ(pacing.frameDue(c.asked, true, c.settled), c.due) << c.situation;
    }
    Pacing pacing;
    // A settled program with no earlier frame would be due, but without a change there is nothing
    // to send.
    EXPECT_FALSE(pacing.frameDue(t, false, true)) << "nothing changed";
}

TEST(PacingTest, RetraceTicksAndTheCursorBlinkFallOnTheClock) {
    // A seventieth of a second, rounded down to whole nanoseconds.
    EXPECT_EQ(retraceTick, 14'285'714ns);
    EXPECT_EQ(NextRetraceTick(0ns), retraceTick);
    EXPECT_EQ(NextRetraceTick(retraceTick - 1ns), retraceTick);
    // Asked exactly on a tick, it gives the following one, so a sleeper woken by a tick cannot be
    // sent back to the same moment.
    EXPECT_EQ(NextRetraceTick(retraceTick), 2 * retraceTick);
    EXPECT_TRUE(CursorLit(0ns));
    EXPECT_TRUE(CursorLit(16 * retraceTick - 1ns));
    // The cursor is lit for 16 ticks and dark for 16. Asked at tick 17, in the dark half, the next
    // change is therefore at 32.
    EXPECT_FALSE(CursorLit(16 * retraceTick));
    EXPECT_TRUE(CursorLit(32 * retraceTick));
    EXPECT_EQ(NextBlinkChange(0ns), 16 * retraceTick);
    EXPECT_EQ(NextBlinkChange(17 * retraceTick), 32 * retraceTick);
}

// A host on a made-up clock that sleeps as the pacing says, running a program whose pass reads
// the key buffer, the mouse and the scan code, and counts the passes that see the key down; one
// that draws in every such pass, as a program does that repeats something while a key is held,
// or one that only looks.
class SimulatedHost {
  public:
    explicit SimulatedHost(bool drawsWhileHeld) : drawsWhileHeld_(drawsWhileHeld) {}

    struct KeyEvent {
        HostTime at;
        bool down;
    };

    // Events must be in time order, and an object serves one run, since the clock and the place in
    // the events are not set back. Returns the number of passes that ended with the key down.
    int passesSeeingTheKey(std::vector<KeyEvent> events, HostTime until) {
        events_ = std::move(events);
        int seen = 0;
        while (now_ < until) {
            for (const Reading reading : {Reading::keyBuffer, Reading::mouse, Reading::scanCode}) {
                poll(reading);
            }
            if (keyDown_) {
                ++seen;
                // Pacing sees this count at the next poll and takes the difference for drawing,
                // which earns the held key another pass at the next tick.
                if (drawsWhileHeld_) ++screenChanges_;
            }
        }
        return seen;
    }

  private:
    // Hands over the events that are due by now. True means something arrived, even a release that
    // Pacing holds back.
    bool takeInput() {
        bool any = false;
        while (next_ < events_.size() && events_[next_].at <= now_) {
            if (events_[next_].down) {
                keyDown_ = true;
                pacing_.pressed(arrowKey);
            } else if (pacing_.released(arrowKey)) {
                // Runs only when the release may take effect now; otherwise the key stays down
                // until poll() finds it among the releases.
                keyDown_ = false;
            }
            ++next_;
            any = true;
        }
        return any;
    }

    void poll(Reading reading) {
        // Three polls make a pass of 150 us. Moving the clock here also keeps the loop in
        // passesSeeingTheKey from standing still.
        now_ += 50us;  // a pass's work
        const bool news = takeInput();
        const Pacing::Outcome outcome = pacing_.poll({now_, reading, news, 0, screenChanges_});
        if (!outcome.releases.empty()) keyDown_ = false;
        if (!outcome.settled) return;
        const Pacing::Sleep sleep = pacing_.sleep(now_, {});
        std::optional<HostTime> wake = sleep.until;
        // An event cuts the sleep short only if input may wake the host and it comes before the
        // planned time; otherwise it is picked up when the sleep ends.
        if (sleep.wakeOnInput && next_ < events_.size() && (!wake || events_[next_].at < *wake)) {
            wake = events_[next_].at;
        }
        // With no time and no event left, a jump of one second carries the clock towards the end
        // of the run.
        now_ = wake.value_or(now_ + 1s);
        // The clock is set before takeInput runs, so the event that woke the host is delivered as
        // news in this very call.
        pacing_.woke({now_, reading, takeInput(), 0, screenChanges_});
    }

    bool drawsWhileHeld_;
    std::uint64_t screenChanges_ = 0;
    Pacing pacing_;
    std::vector<KeyEvent> events_;
    // Index of the first event not yet delivered.
    std::size_t next_ = 0;
    HostTime now_{};
    // What the program sees, which can outlast the real release.
    bool keyDown_ = false;
};

TEST(PacingTest, AHoldGetsAPassEveryTickAndATapShorterThanATickOnePass) {
    const HostTime start = 100ms + 3ms;  // between two ticks
    const struct {
        const char* situation;
        std::vector<SimulatedHost::KeyEvent> events;
        bool draws;
        // Bounds for the passes that see the key. One second has about 70 ticks, so a range of 69
        // to 71 allows for where the hold starts and ends between them.
        int fewest, most;
    } cases[] = {
        {"press and release together", {{start, true}, {start, false}}, true, 1, 1},
        {"a tap of 13 ms across a tick", {{start, true}, {start + 13ms, false}}, true, 1, 1},
        {"a hold of one second", {{start, true}, {start + 1s, false}}, true, 69, 71},
        {"a hold of one second that the passes answer with nothing: asleep until the release",
         {{start, true}, {start + 1s, false}},
         false,
         1,
         2},
    };
    for (const auto& c : cases) {
        SimulatedHost host(c.draws);
        // Runs one second past the longest hold, so a key stuck down after its release would push
        // the count over the limit.
        const int passes = host.passesSeeingTheKey(c.events, start + 2s);
        EXPECT_GE(passes, c.fewest) << c.situation;
        EXPECT_LE(passes, c.most) << c.situation;
    }
}

}  // namespace
