#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "files/formats/sprite_record.h"

// A sprite file is a plain sequence of records, each a width word, a height word (16-bit
// little-endian, signed) and width × height pixel bytes, with no header, count or padding.

// The longest file that holds no more than the sprites of a full table: 20 records of 8,192
// pixels and the one byte after them that loading ignores. Readers that need a whole sprite file
// read no more than this.
inline constexpr std::size_t longestSpriteFile = spriteSlots * (4 + spritePixelRoom) + 1;

// What a sprite file holds, read and checked as a whole before anything in memory changes.
// Records are read while at least two bytes remain unread; a record that the file ends inside is
// completed with zeros, as a short read of the file layer fills it.
struct SpriteFileContents {
    std::vector<SpriteImage> records;  // at most spriteSlots of them
    // Bytes for more records followed the last slot's record and were left out.
    bool moreThanSlots = false;
    // The number (from 1) of a record whose size is negative or above the 8,192 pixels of a slot;
    // the file was read only up to the record before it.
    std::optional<int> oversizedRecord;
    // The last record read ran past the end of the file and was completed with zeros.
    bool cutShort = false;
};

SpriteFileContents parseSpriteFile(std::span<const std::uint8_t> bytes);

// True when the records of the file, whatever their number and size, end exactly at its last
// byte, so that a record appended to it can be read back. A negative size or a record cut short
// makes it false.
bool endsWithWholeRecord(std::span<const std::uint8_t> bytes);

// The file form of one sprite: 4 + width × height bytes; a sprite with no pixels (width or
// height 0 or less) is its two words alone.
std::vector<std::uint8_t> spriteRecordBytes(const SpriteImage& sprite);
void appendSpriteRecord(std::vector<std::uint8_t>& out, const SpriteImage& sprite);

// width × height when both are at least 1, otherwise 0, without overflow for any 16-bit values.
inline std::size_t pixelCount(const SpriteImage& sprite) {
    if (sprite.width <= 0 || sprite.height <= 0) return 0;
    return static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height);
}
