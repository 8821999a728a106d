/*
 * Supports the write-back by keeping the old file both parsed and as raw bytes: the records serve
 * comparison, and the raw bytes supply whatever follows the records being replaced.
 */
#include "files/formats/write_back_records.h"

#include <algorithm>

OldSpriteFile parseOldSpriteFile(std::span<const std::uint8_t> bytes) {
    return {parseSpriteFile(bytes), {bytes.begin(), bytes.end()}};
}

SpriteImage oldRecord(const OldSpriteFile& old, int n) {
    const auto& records = old.contents.records;
    return n >= 1 && static_cast<std::size_t>(n) <= records.size()
               ? records[static_cast<std::size_t>(n - 1)]
               : SpriteImage{};
}

std::vector<std::uint8_t> bytesAfterRecords(const OldSpriteFile& old, int n) {
    const std::size_t count =
        std::min(old.contents.records.size(), static_cast<std::size_t>(std::max(n, 0)));
    std::size_t used = 0;
    // Records vary in length, so the offset is summed: a 2 × 3 and a 1 × 1 record take 10 + 5 = 15
    // bytes.
    for (std::size_t k = 0; k < count; ++k) used += 4 + pixelCount(old.contents.records[k]);
    // A last record completed with zeros can count for more bytes than the file has.
    if (used >= old.bytes.size()) return {};
    return {old.bytes.begin() + static_cast<std::ptrdiff_t>(used), old.bytes.end()};
}

std::vector<std::uint8_t> rebuiltSpriteFile(const OldSpriteFile& old,
                                            std::span<const SpriteImage> records) {
    std::vector<std::uint8_t> bytes;
    for (const SpriteImage& record : records) appendSpriteRecord(bytes, record);
    const auto rest = bytesAfterRecords(old, static_cast<int>(records.size()));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Comparing file forms leaves out unused bytes of the pixel room.
bool recordChanged(const SpriteImage& before, const SpriteImage& after) {
    return spriteRecordBytes(before) != spriteRecordBytes(after);
}
