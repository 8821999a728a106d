#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "files/formats/sprite_file_format.h"
#include "files/formats/sprite_record.h"

// What the write-back compares and writes: the records of the sprite file as it is now, one for
// each sprite in memory, against the slots, and the file rebuilt from the answers.

// The sprite file as it is now, its records read as LOAD reads them.
struct OldSpriteFile {
    SpriteFileContents contents;
    std::vector<std::uint8_t> bytes;
};

OldSpriteFile parseOldSpriteFile(std::span<const std::uint8_t> bytes);

// Record n (from 1) of the old file; a record the file no longer holds is 0 × 0.
SpriteImage oldRecord(const OldSpriteFile& old, int n);

// The old file's bytes after its first n records (none when it holds no more): records that LOAD
// left out, a trailing byte. The write-back keeps them after the sprites.
std::vector<std::uint8_t> bytesAfterRecords(const OldSpriteFile& old, int n);

// The file the write-back writes once the first records are decided: those records, then the
// old file's bytes after as many of its own records.
std::vector<std::uint8_t> rebuiltSpriteFile(const OldSpriteFile& old,
                                            std::span<const SpriteImage> records);

// True when a slot differs from its old record as the file holds them: a different width or
// height, or a different pixel byte among the width × height that the record holds.
bool recordChanged(const SpriteImage& before, const SpriteImage& after);
