#include "platform/hosting/pacing.h"

#include <algorithm>

namespace {

constexpr int ticksPerBlinkPhase = 16;

void consider(std::optional<HostTime>& earliest, std::optional<HostTime> time) {
    if (time && (!earliest || *time < *earliest)) earliest = time;
}

}  // namespace

HostTime NextRetraceTick(HostTime now) {
    return (now / retraceTick + 1) * retraceTick;
}

bool CursorLit(HostTime now) {
    return (now / retraceTick / ticksPerBlinkPhase) % 2 == 0;
}

HostTime NextBlinkChange(HostTime now) {
    constexpr HostTime phase = ticksPerBlinkPhase * retraceTick;
    return (now / phase + 1) * phase;
}

void Pacing::notePresses(HostTime now) {
    if (held_.presses() == pressesNoted_) return;
    pressesNoted_ = held_.presses();
    lastPressAt_ = now;
}

Pacing::Outcome Pacing::poll(const Poll& poll) {
    notePresses(poll.now);
    Outcome outcome;
    outcome.releases = held_.poll(poll.reading);
    if (poll.screenChanges != changesAtWake_) drawing_ = true;
    if (poll.clockReads != clockReadsAtWake_) timeRead_ = true;
    const bool busy = poll.news || !outcome.releases.empty() || poll.reading == Reading::retrace;
    const bool passStarts = poll.reading == Reading::keyBuffer;
    if (poll.keysWaiting < keysWaiting_) keyTakenInPass_ = true;
    keysWaiting_ = poll.keysWaiting;
    if (busy) {
        quietPolls_ = 0;
        quietSinceKeyBufferRead_ = false;
    } else if (passStarts) {
        // Keys still in the buffer are the next passes' work, and a pass that did nothing but
        // take a key out is emptying the buffer before it goes on.
        const bool emptying = keyTakenInPass_ && !otherReadInPass_;
        outcome.settled = quietSinceKeyBufferRead_ && poll.keysWaiting == 0 && !emptying;
    } else {
        outcome.settled = ++quietPolls_ >= HeldInputs::pollsToSettle;
    }
    // A pass starts at every read of the key buffer; one with news handles it in that pass.
    if (passStarts) {
        quietSinceKeyBufferRead_ = true;
        quietPolls_ = 0;
        keyTakenInPass_ = otherReadInPass_ = false;
    } else {
        otherReadInPass_ = true;
    }
    return outcome;
}

Pacing::Sleep Pacing::sleep(HostTime now, const Wakes& wakes) const {
    std::optional<HostTime> until;
    // A held input keeps the host awake only for passes that answer it with something.
    if (drawing_ || (held() && timeRead_)) {
        const HostTime tickAfterPress = NextRetraceTick(lastPressAt_ + retraceTick - HostTime{1});
        consider(until, std::max(NextRetraceTick(now), tickAfterPress));
    }
    const HostTime nextFrame = lastFrame_ + retraceTick;
    if (framePending_) consider(until, nextFrame);
    if (wakes.cursorBlinking) consider(until, NextBlinkChange(now));
    consider(until, wakes.program);
    consider(until, wakes.host);
    if (now < nextFrame && !held_.any(HeldInput::Device::mouse)) {
        consider(until, nextFrame);
        return {until, false};
    }
    return {until, true};
}

void Pacing::woke(const Poll& poll) {
    notePresses(poll.now);
    held_.poll(poll.reading, true);
    quietPolls_ = 0;
    // The pass that starts with this read sees what woke the host.
    quietSinceKeyBufferRead_ = poll.reading == Reading::keyBuffer;
    keysWaiting_ = poll.keysWaiting;
    changesAtWake_ = poll.screenChanges;
    drawing_ = false;
    clockReadsAtWake_ = poll.clockReads;
    timeRead_ = false;
}

bool Pacing::frameDue(HostTime now, bool visibleChange, bool programSettled) {
    if (!visibleChange) {
        framePending_ = false;
        return false;
    }
    if (!framePending_) {
        framePending_ = true;
        pendingSince_ = now;
    }
    if (now - lastFrame_ < retraceTick) return false;
    return programSettled || now - pendingSince_ >= retraceTick;
}

void Pacing::presented(HostTime now, bool shown) {
    framePending_ = false;
    if (shown) lastFrame_ = now;
}
