#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/host.h"

// A key or a mouse button that can be held down: a key by its set-1 make code, a button by its
// bit in the mouse driver's button state.
struct HeldInput {
    enum class Device { keyboard, mouse };
    Device device = Device::keyboard;
    int code = 0;
    bool operator==(const HeldInput&) const = default;
};

// The keys and buttons that are down, and the releases held back until the program has seen the
// press. A program that samples a key or a button in a polling loop misses a quick tap whose
// press and release reach the host together (a touchpad tap, a key tapped while the program was
// busy), and one that is shown the press for a fixed time sees it in as many passes as fit. So a
// release takes effect once one pass of the program's loop has seen the press:
// - the program read the device while it was down (the mouse for a button, the scan code or the
//   shift flags for a key); the release comes when it reads anything else (the editor reads the
//   scan code twice in a pass, the colour editor's sliders each read the mouse, and all readings
//   of a pass must agree), or after as many readings of the device alone as make a program
//   settled (pollsToSettle);
// - either: the program went through a whole pass, from one key-buffer read to the next, without
//   reading that device (a text prompt does not look at the scan code).
class HeldInputs {
  public:
    // A press. A press of an input whose release is still held back drops that release.
    void pressed(HeldInput input);

    // A release: true when it takes effect at once; otherwise it is held back and comes out of a
    // later poll.
    bool released(HeldInput input);

    // A poll of the program, before it reads: gives the held-back releases that take effect now,
    // and notes what the program is about to read. With onlyNewPresses, the poll was noted
    // already and only the presses that came since are noted (input that came while the host
    // slept inside the poll).
    std::vector<HeldInput> poll(Reading reading, bool onlyNewPresses = false);

    // A program that polls this many times in a row without news has had every chance to see what
    // it reads: it counts as settled, and a key it keeps reading can come up.
    static constexpr int pollsToSettle = 16;

    // Everything that is down, taken up at once (the window lost the keyboard and the pointer).
    std::vector<HeldInput> releaseAll();

    bool any() const { return !down_.empty(); }
    // A press of the device that the program has not read yet, in a loop that reads it (one
    // that has not for as many polls as make a program settled does not).
    bool unread(HeldInput::Device device) const;
    // Counts the presses so far (a press again of an input that is down does not count).
    std::uint64_t presses() const { return presses_; }
    bool any(HeldInput::Device device) const;

  private:
    struct Press {
        HeldInput input;
        bool noted = false;  // a poll has been noted since the press
        bool seen = false;   // the program has read the device since the press
        int readsSinceSeen = 0;
        int keyBufferReads = 0;  // since the press
        int polls = 0;           // since the press
        bool shown = false;      // a release may take effect at once
        bool releaseHeld = false;
    };
    std::vector<Press> down_;
    std::uint64_t presses_ = 0;
};
