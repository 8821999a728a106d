#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/editor.h"
#include "files/sprite_file_format.h"

// What the write-back compares: the records of the sprite file as it is now, one for each sprite
// in memory, against the slots.

// The sprite file split for the write-back: its records, read as LOAD reads them, and the bytes
// that follow the first spriteCount of them. Those bytes (records LOAD left out, a trailing
// byte) are written back unchanged after the sprites.
struct OldSpriteFile {
    SpriteFileContents contents;
    std::vector<std::uint8_t> rest;
};

OldSpriteFile splitOldSpriteFile(std::span<const std::uint8_t> bytes, int spriteCount);

// Record n (from 1) of the old file; a record the file no longer holds is 0 × 0.
SpriteImage oldRecord(const OldSpriteFile& old, int n);

// True when a slot differs from its old record as the file holds them: a different width or
// height, or a different pixel byte among the width × height that the record holds.
bool recordChanged(const SpriteImage& before, const SpriteImage& after);
