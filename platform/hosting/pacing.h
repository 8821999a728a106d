#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/hosting/held_inputs.h"
#include "platform/machine/host.h"

// Time on a host's steady clock since the host started. The 70 Hz retrace ticks fall on its whole
// multiples of retraceTick.
using HostTime = std::chrono::nanoseconds;
inline constexpr int retraceHertz = 70;
inline constexpr HostTime retraceTick{1'000'000'000 / retraceHertz};

// The first retrace tick after now.
HostTime NextRetraceTick(HostTime now);

// The text cursor is lit for 16 retrace ticks and dark for 16, about as fast as a VGA blinks it.
bool CursorLit(HostTime now);
HostTime NextBlinkChange(HostTime now);

// When a host lets the program run, when it may sleep and until when, when a frame may go out,
// and which releases it holds back: the same for every host, so that what the scripted host
// shows in tests is what the window does.
//
// The program polls in loops; the host takes in input at every poll and tells the pacing. Once
// the program polls on without news (a whole pass of its loop, from one key-buffer read to the
// next, or a good number of polls in loops that do not read keys), it is settled, and the host
// may sleep. The rule: a sleep never changes what the program computes. While a key or a button
// is down, or the program draws, the host wakes at the next retrace tick at the latest, because a
// program that repeats something while it is held, or that animates, needs its passes; only
// right after a press it waits for the first tick a whole tick later, so that a tap shorter than
// a tick is seen by one pass. A held key or button that the passes answer with nothing (no
// change on the screen, no look at the clock) keeps nobody awake: the next pass would compute
// the same again, so the host sleeps as for an idle program (a button held still over a cell
// that the pencil has painted). The program's own retrace waits are never counted as settled.
// Otherwise the host sleeps until input comes, or until the next thing that is due: a frame, the
// cursor's blink, the time the program asked to run again by, the host's own business.
//
//     const Pacing::Outcome outcome = pacing.poll({now, reading, news, keys, changes});
//     ApplyReleases(outcome.releases);
//     if (outcome.settled) { sleep as pacing.sleep(now, wakes) says; pacing.woke(...); }
class Pacing {
  public:
    // What the host saw at a poll of the program.
    struct Poll {
        HostTime now{};
        Reading reading = Reading::other;  // what the program is about to read
        bool news = false;                 // the host took in input since the last poll
        int keysWaiting = 0;               // in the keyboard buffer, after that input
        std::uint64_t screenChanges = 0;   // the machine's count of visible changes
        std::uint64_t clockReads = 0;      // the machine's count of the program's clock reads
    };
    struct Outcome {
        std::vector<HeldInput> releases;  // held back until now; to take effect before the read
        bool settled = false;             // the host may sleep before the program reads
    };
    Outcome poll(const Poll& poll);

    // Presses and releases as the host takes them in; released is true when the release takes
    // effect at once, otherwise it comes out of a later poll.
    void pressed(HeldInput input) { held_.pressed(input); }
    bool released(HeldInput input) { return held_.released(input); }
    std::vector<HeldInput> releaseAll() { return held_.releaseAll(); }
    bool held() const { return held_.any(); }
    // A button press the program has not read yet: a host takes no more input until it has, so
    // that a press followed at once by a move is seen where it happened (where a drag starts).
    bool buttonPressUnread() const { return held_.unread(HeldInput::Device::mouse); }

    // Other times the host must be awake by.
    struct Wakes {
        bool cursorBlinking = false;
        std::optional<HostTime> program;  // the time the program asked to run again by
        std::optional<HostTime> host;     // the host's own (the end of a sound, say)
    };
    // How a settled program's host sleeps: until the time (or until input comes, when there is
    // none), and whether input may end the sleep early. Until the next frame may go out, nothing
    // that comes can show any sooner, so the host need not wake for every pointer move then;
    // with a button down every move counts, for a program that paints where the pointer passes.
    struct Sleep {
        std::optional<HostTime> until;
        bool wakeOnInput = true;
    };
    Sleep sleep(HostTime now, const Wakes& wakes) const;
    // The host woke from that sleep and took in what came, still inside the same poll.
    void woke(const Poll& poll);

    // Whether a frame goes out now: when something visible changed, at most once per retrace
    // tick, but at once when the last one is older than a tick, so an isolated click or key shows
    // without delay. It waits for the program to settle (or to wait on the retrace), so that what
    // the program draws in answer to an event goes out in the same frame as the pointer; a
    // program that never settles gets its frame a tick after the change all the same.
    bool frameDue(HostTime now, bool visibleChange, bool programSettled);
    // The host presented; shown is false when the frame turned out to hold no change.
    void presented(HostTime now, bool shown);

  private:
    void notePresses(HostTime now);

    HeldInputs held_;
    std::uint64_t pressesNoted_ = 0;
    HostTime lastPressAt_{};
    int quietPolls_ = 0;
    bool quietSinceKeyBufferRead_ = false;
    int keysWaiting_ = 0;
    bool keyTakenInPass_ = false;
    bool otherReadInPass_ = false;
    std::uint64_t changesAtWake_ = 0;
    bool drawing_ = false;  // the program drew since the host last woke
    std::uint64_t clockReadsAtWake_ = 0;
    bool timeRead_ = false;  // the program read the clock since the host last woke
    bool framePending_ = false;
    HostTime pendingSince_{};
    HostTime lastFrame_ = -retraceTick;
};
