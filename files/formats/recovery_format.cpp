/*
 * Turns unsaved work into one self-checking block of bytes and back. Writing builds the body
 * first, then puts the magic, the body length and the checksum before it. Reading goes the other
 * way: magic, length and checksum must agree before the body is parsed front to back, and each
 * parsing step either moves the shared reader on or ends with a message. The palette and sprite
 * sections use the same code as the ordinary files, so the order of fields in the writer and the
 * parser must stay the same.
 */
#include "files/formats/recovery_format.h"

#include <algorithm>
#include <array>
#include <optional>

#include "files/formats/sprite_file_format.h"

namespace {

constexpr std::array<std::uint8_t, 8> magic = {'P', 'X', 'M', 'R', 'E', 'C', 'V', '1'};
constexpr std::size_t headerSize = 16;

// The common reflected CRC-32: it starts with all bits set, takes each byte low bit first and
// inverts the result. Changing any of this makes existing copies fail their check.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the lowest bytes of value, low byte first: 300 in 2 bytes goes out as 0x2C 0x01. Higher
// bytes are dropped.
void putWord(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Cuts the name at the limit that takeName enforces, so the length fits its 16 bits and the reader
// accepts it.
void putName(std::vector<std::uint8_t>& out, const std::string& name) {
    const std::size_t length = std::min(name.size(), longestRecoveredName);
    putWord(out, static_cast<std::uint32_t>(length), 2);
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
}

// Reads the body front to back; every read past its end fails.
class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // A failed read leaves the position where it was, so a later read of the same size or more
    // fails too.
    std::optional<std::uint32_t> word(int size) {
        if (left() < static_cast<std::size_t>(size)) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += static_cast<std::size_t>(size);
        return value;
    }
    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (left() < count) return std::nullopt;
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

  private:
    // Cannot wrap below zero, because the position moves only after a check that enough bytes are
    // left.
    std::size_t left() const { return bytes_.size() - at_; }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Takes a length and that many bytes. A length above the limit or a zero byte inside the name
// counts as damage; an empty name is accepted.
std::optional<std::string> takeName(BodyReader& body) {
    const auto length = body.word(2);
    if (!length || *length > longestRecoveredName) return std::nullopt;
    const auto bytes = body.take(*length);
    if (!bytes || std::find(bytes->begin(), bytes->end(), 0) != bytes->end()) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::variant<RecoveredWork, std::string> parseBody(std::span<const std::uint8_t> bytes) {
    BodyReader body(bytes);
    RecoveredWork work;
    for (std::string* name : {&work.workingDirectory, &work.spriteFileName, &work.spriteFilePath,
                              &work.paletteFileName}) {
        const auto taken = takeName(body);
        if (!taken) return std::string("a file name in it is damaged.");
        *name = *taken;
    }
    // The three are read in this order, and once one fails the later ones fail as well, so testing
    // only the last covers them all.
    const auto fileLoaded = body.word(1), count = body.word(1), current = body.word(1);
    if (!current) return std::string("it ends early.");
    if (*fileLoaded > 1) return std::string("its note of a loaded file is damaged.");
    if (*count > spriteSlots) {
        return "it counts " + std::to_string(*count) + " sprites, more than " +
               std::to_string(spriteSlots) + ".";
    }
    work.fileLoaded = *fileLoaded == 1;
    work.spriteCount = static_cast<int>(*count);
    work.currentSprite = static_cast<int>(*current);
    // Sprite 1 is stored even when the count is 0, so a count of 0 still needs one record and a
    // current sprite of 1.
    const int sprites = std::max(work.spriteCount, 1);
    if (work.currentSprite < 1 || work.currentSprite > sprites) {
        return "its current sprite " + std::to_string(work.currentSprite) + " is not one of its " +
               std::to_string(sprites) + ".";
    }
    const auto palette = body.take(paletteFileSize);
    if (!palette) return std::string("it ends inside the colours.");
    // This has to come before parsePalette, which would quietly mask a value such as 64 down to 0.
    if (std::any_of(palette->begin(), palette->end(), [](std::uint8_t c) { return c > 63; }))
        return std::string("a colour in it is above 63.");
    work.colours = parsePalette(*palette);

    const std::span<const std::uint8_t> records = body.rest();
    SpriteFileContents contents = parseSpriteFile(records);
    if (contents.oversizedRecord) {
        return "sprite " + std::to_string(*contents.oversizedRecord) +
               " in it has a negative size or more than " + std::to_string(spritePixelRoom) +
               " pixels.";
    }
    // Cut-short records are in this count too; the test after it turns them away.
    if (static_cast<int>(contents.records.size()) != sprites) {
        return "it holds " + std::to_string(contents.records.size()) +
               (contents.records.size() == 1 ? " sprite record" : " sprite records") +
               " where it should hold " + std::to_string(sprites) + ".";
    }
    // parseSpriteFile ignores a single byte left after the last record, so endsWithWholeRecord is
    // needed to notice it.
    if (contents.cutShort || contents.moreThanSlots || !endsWithWholeRecord(records))
        return std::string("its last sprite record does not end where the copy does.");
    work.sprites = std::move(contents.records);
    return work;
}

}  // namespace

std::vector<std::uint8_t> recoveryCopyBytes(const RecoveredWork& work) {
    std::vector<std::uint8_t> body;
    for (const std::string* name : {&work.workingDirectory, &work.spriteFileName,
                                    &work.spriteFilePath, &work.paletteFileName}) {
        putName(body, *name);
    }
    putWord(body, work.fileLoaded ? 1 : 0, 1);
    putWord(body, static_cast<std::uint32_t>(work.spriteCount), 1);
    putWord(body, static_cast<std::uint32_t>(work.currentSprite), 1);
    const std::vector<std::uint8_t> palette = paletteBytes(work.colours);
    body.insert(body.end(), palette.begin(), palette.end());
    for (const SpriteImage& sprite : work.sprites) appendSpriteRecord(body, sprite);

    // The header comes last in the making because it needs the finished body's size and checksum.
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    putWord(bytes, static_cast<std::uint32_t>(body.size()), 4);
    putWord(bytes, crc32(body), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::variant<RecoveredWork, std::string> parseRecoveryCopy(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return std::string("it is not a recovery copy of pixmint.");
    if (bytes.size() < headerSize) return std::string("it ends inside its header.");
    // The span is exactly the two 4-byte header words, so both reads below succeed and can be
    // dereferenced at once.
    BodyReader header(bytes.subspan(magic.size(), 8));
    const std::uint32_t length = *header.word(4), check = *header.word(4);
    const std::size_t have = bytes.size() - headerSize;
    // Sizes are unsigned, so each difference is taken only after the comparison that keeps it
    // positive: 100 bytes present against a length of 220 gives 120 bytes early.
    if (have < length) {
        return "it ends " + std::to_string(length - have) +
               (length - have == 1 ? " byte" : " bytes") + " early.";
    }
    if (have > length) {
        return "it has " + std::to_string(have - length) +
               (have - length == 1 ? " byte" : " bytes") + " more than it should.";
    }
    const auto body = bytes.subspan(headerSize);
    // The checksum is compared before anything in the body is interpreted, so accidental damage is
    // usually reported here rather than as an odd field.
    if (crc32(body) != check) return std::string("its bytes are not those that were written.");
    return parseBody(body);
}
