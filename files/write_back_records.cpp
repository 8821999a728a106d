/*
 * Splits the sprite file's bytes for the write-back and compares its records with the slots.
 */
#include "files/write_back_records.h"

#include <algorithm>

OldSpriteFile splitOldSpriteFile(std::span<const std::uint8_t> bytes, int spriteCount) {
    OldSpriteFile old{parseSpriteFile(bytes), {}};
    // With 3 records and 5 sprites the cut falls after the third, so bytes the parser left out go
    // to the rest.
    const std::size_t compared =
        std::min<std::size_t>(old.contents.records.size(), static_cast<std::size_t>(spriteCount));
    std::size_t used = 0;
    // A record takes 4 bytes and one more a pixel: two of 16 × 16 put the cut at 520.
    for (std::size_t k = 0; k < compared; ++k) used += 4 + pixelCount(old.contents.records[k]);
    if (used < bytes.size())
        old.rest.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
    return old;
}

SpriteImage oldRecord(const OldSpriteFile& old, int n) {
    const auto& records = old.contents.records;
    return n >= 1 && static_cast<std::size_t>(n) <= records.size()
               ? records[static_cast<std::size_t>(n - 1)]
               : SpriteImage{};
}

bool recordChanged(const SpriteImage& before, const SpriteImage& after) {
    return spriteRecordBytes(before) != spriteRecordBytes(after);
}
