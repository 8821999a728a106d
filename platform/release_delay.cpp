/*
 * Remembers the latest press of each id and queues releases that come too early, sorted by due
 * time. With a shortest time of 50 ms, a press at 100 and a release at 110 give a release due at
 * 150.
 */
#include "platform/release_delay.h"

#include <algorithm>

void ReleaseDelay::pressed(int id, Clock::time_point now) {
    std::erase_if(held_, [id](const Event& event) { return event.id == id; });
    std::erase_if(pressedAt_, [id](const Event& event) { return event.id == id; });
    pressedAt_.push_back({id, now});
}

bool ReleaseDelay::releaseNow(int id, Clock::time_point now) {
    const auto press = std::find_if(pressedAt_.begin(), pressedAt_.end(),
                                    [id](const Event& event) { return event.id == id; });
    // Without a recorded press there is nothing to measure from, so the release passes.
    if (press == pressedAt_.end()) return true;
    const Clock::time_point due = press->at + shortest_;
    pressedAt_.erase(press);
    if (now >= due) return true;
    // Inserting before the first later entry keeps the queue sorted, which takeDue and nextDue
    // rely on when they look only at the front.
    const auto later = std::find_if(held_.begin(), held_.end(),
                                    [due](const Event& event) { return event.at > due; });
    held_.insert(later, {id, due});
    return false;
}

std::vector<int> ReleaseDelay::takeDue(Clock::time_point now) {
    std::vector<int> due;
    while (!held_.empty() && held_.front().at <= now) {
        due.push_back(held_.front().id);
        held_.erase(held_.begin());
    }
    return due;
}

std::optional<ReleaseDelay::Clock::time_point> ReleaseDelay::nextDue() const {
    if (held_.empty()) return std::nullopt;
    return held_.front().at;
}
