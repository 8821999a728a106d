/*
 * Tracks the keys and buttons that are down, so that a release takes effect only after the program
 * could read the press. Presses and releases edit down_; poll advances the state of its entries
 * and hands out the held-back releases that have come due. An entry leaves the list when its
 * release is reported, by released, poll or releaseAll, so the caller must apply it then.
 */
#include "platform/hosting/held_inputs.h"

#include <algorithm>

namespace {

bool readsDevice(Reading reading, HeldInput::Device device) {
    if (device == HeldInput::Device::mouse) return reading == Reading::mouse;
    return reading == Reading::scanCode || reading == Reading::keyboardFlags;
}

}  // namespace

void HeldInputs::pressed(HeldInput input) {
    const auto press = std::find_if(down_.begin(), down_.end(),
                                    [input](const Press& p) { return p.input == input; });
    if (press == down_.end()) {
        down_.push_back({input});
        ++presses_;
    } else {
        // A repeat keeps seen and the counters of the first press, so key repeat does not postpone
        // the release.
        press->releaseHeld = false;
    }
}

bool HeldInputs::released(HeldInput input) {
    const auto press = std::find_if(down_.begin(), down_.end(),
                                    [input](const Press& p) { return p.input == input; });
    if (press == down_.end()) return true;  // pressed before the host could see it
    if (press->shown) {
        down_.erase(press);
        return true;
    }
    press->releaseHeld = true;
    return false;
}

std::vector<HeldInput> HeldInputs::poll(Reading reading, bool onlyNewPresses) {
    std::vector<HeldInput> due;
    const bool passStarts = reading == Reading::keyBuffer;
    for (Press& press : down_) {
        // poll runs before the read it is told about, so a press is judged by the reads of earlier
        // polls, before this one is recorded below.
        if (press.noted) {
            if (onlyNewPresses) continue;
            // A pass that reads the device several times (the editor reads the scan code twice,
            // the colour editor's sliders each read the mouse) must see it the same each time.
            if (press.seen && (!readsDevice(reading, press.input.device) ||
                               ++press.readsSinceSeen >= pollsToSettle)) {
                // With mouse polls alone, the first sets seen and the next 16 count up, so the
                // 17th gets here.
                press.shown = true;
            }
            // One key-buffer read is already recorded, so this second one closes a whole pass.
            if (passStarts && press.keyBufferReads > 0) press.shown = true;
            if (press.shown && press.releaseHeld) due.push_back(press.input);
        }
        press.noted = true;
        ++press.polls;
        if (readsDevice(reading, press.input.device)) press.seen = true;
        if (passStarts) ++press.keyBufferReads;
    }
    std::erase_if(down_, [](const Press& press) { return press.shown && press.releaseHeld; });
    return due;
}

std::vector<HeldInput> HeldInputs::releaseAll() {
    std::vector<HeldInput> all;
    for (const Press& press : down_) all.push_back(press.input);
    down_.clear();
    return all;
}

bool HeldInputs::any(HeldInput::Device device) const {
    return std::any_of(down_.begin(), down_.end(),
                       [device](const Press& press) { return press.input.device == device; });
}

bool HeldInputs::unread(HeldInput::Device device) const {
    return std::any_of(down_.begin(), down_.end(), [device](const Press& press) {
        return press.input.device == device && !press.seen && !press.shown &&
               press.polls < pollsToSettle;
    });
}
