/*
 * Applies key and button events to the machine's shift flags, last scan code and mouse buttons.
 * Presses change them at once; a release that the pacing holds back changes nothing until a later
 * poll returns it and ApplyReleases carries it out.
 */
#include "platform/hosting/host_input.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"

std::uint8_t ShiftFlagOfKey(std::uint8_t makeCode) {
    switch (makeCode) {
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

namespace {

// The keyboard sends the release code as it happens; a release held back until now leaves the
// last scan code to a key that went down since.
void keyUp(std::uint8_t makeCode, bool heldBack) {
    // Only this key's bit goes: with both Shifts down (3), releasing the left one (2) leaves 1.
    machine.shiftBits = static_cast<std::uint8_t>(machine.shiftBits & ~ShiftFlagOfKey(makeCode));
    // When 30 comes up late and 48 went down since, 48 stays; if 30 is still the last code, it
    // gets the release bit.
    if (!heldBack || machine.lastScanCode == makeCode) {
        machine.lastScanCode = static_cast<std::uint8_t>(makeCode | scan_code::releaseBit);
    }
}

}  // namespace

void PressKey(Pacing& pacing, std::uint8_t makeCode) {
    machine.lastScanCode = makeCode;
    machine.shiftBits |= ShiftFlagOfKey(makeCode);
    pacing.pressed({HeldInput::Device::keyboard, makeCode});
}

void ReleaseKey(Pacing& pacing, std::uint8_t makeCode) {
    if (pacing.released({HeldInput::Device::keyboard, makeCode})) keyUp(makeCode, false);
}

void PressButton(Pacing& pacing, int bit) {
    machine.mouse.buttons |= bit;
    pacing.pressed({HeldInput::Device::mouse, bit});
}

void ReleaseButton(Pacing& pacing, int bit) {
    // bit is a mask, not an index: releasing 2 from 3 leaves 1.
    if (pacing.released({HeldInput::Device::mouse, bit})) machine.mouse.buttons &= ~bit;
}

void ApplyReleases(const std::vector<HeldInput>& releases) {
    for (const HeldInput& input : releases) {
        if (input.device == HeldInput::Device::mouse) {
            machine.mouse.buttons &= ~input.code;
        } else {
            keyUp(static_cast<std::uint8_t>(input.code), true);
        }
    }
}
