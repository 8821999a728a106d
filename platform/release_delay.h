#pragma once

#include <chrono>
#include <optional>
#include <vector>

// Holds back the release of a key or a button that comes less than a given time after its
// press, until that time has passed. A quick tap whose press and release reach the host
// together (a touchpad tap, a key tapped while the program was busy) is then still seen by a
// program that samples the key or the button once per retrace tick.
class ReleaseDelay {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ReleaseDelay(Clock::duration shortest) : shortest_(shortest) {}

    // A press of id; a release of the same id still held back is dropped, the press stands.
    void pressed(int id, Clock::time_point now);

    // True when the release of id may take effect at once; otherwise it is held back and comes
    // out of takeDue.
    bool releaseNow(int id, Clock::time_point now);

    // The held-back releases whose time has come, oldest first.
    std::vector<int> takeDue(Clock::time_point now);

    // When the next held-back release falls due.
    std::optional<Clock::time_point> nextDue() const;

  private:
    struct Event {
        int id;
        Clock::time_point at;
    };
    Clock::duration shortest_;
    std::vector<Event> pressedAt_;
    std::vector<Event> held_;  // with the time each falls due
};
