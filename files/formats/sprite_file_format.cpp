/*
 * Reads and writes the records of a sprite file. Parsing walks the bytes with one reader, collects
 * records until the data or the slots run out, and notes in the result why it stopped early. The
 * appending function is the inverse, and a separate walk tells whether the records end exactly at
 * the last byte.
 */
#include "files/formats/sprite_file_format.h"

#include <algorithm>

namespace {

// Reads from a byte string the way the file layer does: past the end every byte reads as 0, and
// the position only advances over bytes that were there.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }

    std::int16_t word() {
        // The low byte must be read first; separate declarators guarantee that order, which
        // operands of | would not.
        const std::uint8_t low = byte(), high = byte();
        return static_cast<std::int16_t>(low | (high << 8));
    }

    // Returns false when the file ended inside the span; the rest of it is then 0.
    bool bytes(std::span<std::uint8_t> out) {
        const std::size_t count = std::min(out.size(), remaining());
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, out.begin());
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0);
        position_ += count;
        return count == out.size();
    }

  private:
    std::uint8_t byte() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace

SpriteFileContents parseSpriteFile(std::span<const std::uint8_t> bytes) {
    SpriteFileContents contents;
    ByteReader reader(bytes);
    // A single leftover byte cannot start a record and is ignored.
    while (reader.remaining() >= 2) {
        if (contents.records.size() == spriteSlots) {
            contents.moreThanSlots = true;
            break;
        }
        SpriteImage sprite;
        // Must be taken before the words are read, since reading moves the position. With 2 or 3
        // bytes left, the missing part of the height reads as 0 and the record is marked cut
        // short.
        const bool headerWhole = reader.remaining() >= 4;
        sprite.width = reader.word();
        sprite.height = reader.word();
        // The largest product of two positive words, 32767 × 32767, still fits in 32 bits.
        const long pixels = static_cast<long>(sprite.width) * sprite.height;
        if (sprite.width < 0 || sprite.height < 0 || pixels > spritePixelRoom) {
            contents.oversizedRecord = static_cast<int>(contents.records.size()) + 1;
            break;
        }
        // The size check above keeps this span within the pixel room.
        const bool pixelsWhole = reader.bytes(std::span(sprite.pixels).first(pixelCount(sprite)));
        contents.records.push_back(sprite);
        if (!headerWhole || !pixelsWhole) {
            contents.cutShort = true;
            break;
        }
    }
    return contents;
}

void appendSpriteRecord(std::vector<std::uint8_t>& out, const SpriteImage& sprite) {
    const auto width = static_cast<std::uint16_t>(sprite.width);
    const auto height = static_cast<std::uint16_t>(sprite.height);
    out.push_back(static_cast<std::uint8_t>(width & 0xFF));
    out.push_back(static_cast<std::uint8_t>(width >> 8));
    out.push_back(static_cast<std::uint8_t>(height & 0xFF));
    out.push_back(static_cast<std::uint8_t>(height >> 8));
    // Keeps the copy inside the sprite's own pixel array.
    const std::size_t count = std::min<std::size_t>(pixelCount(sprite), spritePixelRoom);
    out.insert(out.end(), sprite.pixels.begin(),
               sprite.pixels.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::uint8_t> spriteRecordBytes(const SpriteImage& sprite) {
    std::vector<std::uint8_t> out;
    appendSpriteRecord(out, sprite);
    return out;
}

// Walks by sizes alone, without the limits on slots and pixels that parseSpriteFile applies. An
// empty file passes.
bool endsWithWholeRecord(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) return false;
        const auto width = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
        const auto height = static_cast<std::int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        if (width < 0 || height < 0) return false;
        // A record cut short carries the position past the end: a 2 × 3 record needs 10 bytes, so
        // in a file of 9 the position becomes 10 and the final comparison fails.
        at += 4 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    return at == bytes.size();
}
