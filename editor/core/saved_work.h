#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "editor/core/editor.h"
#include "platform/machine/colour_registers.h"

// What the files hold of the user's work, as the editor last read or wrote it, and whether the
// work in memory differs from that: the sprites (how many there are, each one's size and pixels)
// and the colour registers. The sprites are counted as at least one, since sprite 1 is on the
// grid before anything is loaded.

// The sprites in memory are what a file holds now (the start-up, LOAD, the save dialogue).
void noteSpritesSaved();

// The loaded sprite file holds these records, the n-th for sprite n; a sprite without a record
// there counts as one of no size.
void noteSpritesInFile(std::span<const SpriteImage> records);

// The colour registers are what a palette file holds now, or hold these colours.
void noteColoursSaved();
void noteColoursInFile(const std::array<Rgb6, 256>& colours);

// Counts every note above: a new number tells that something was saved or loaded since.
std::uint64_t savesAndLoads();

bool spritesUnsaved();
bool coloursUnsaved();
inline bool workUnsaved() {
    return spritesUnsaved() || coloursUnsaved();
}
