#pragma once

#include <cstdint>
#include <vector>

#include "platform/hosting/pacing.h"

// What hosts do to the machine's input side when keys and buttons go down and up. Releases go
// through the host's pacing, which may hold one back until the program has seen the press.

// A key goes down: its make code becomes the last scan code, and a Shift, Ctrl or Alt key sets
// its bit in the shift flags. Buffered keys are the host's to push (PushKey).
void PressKey(Pacing& pacing, std::uint8_t makeCode);
void ReleaseKey(Pacing& pacing, std::uint8_t makeCode);
// The shift flag bit of a Shift, Ctrl or Alt key, or 0 for any other key.
std::uint8_t ShiftFlagOfKey(std::uint8_t makeCode);

void PressButton(Pacing& pacing, int bit);
void ReleaseButton(Pacing& pacing, int bit);

// Lets releases take effect that the pacing held back until now, or that a host takes up at once.
void ApplyReleases(const std::vector<HeldInput>& releases);
