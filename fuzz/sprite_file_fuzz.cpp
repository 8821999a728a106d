// Sprite files of any bytes: the records read keep to the sprite table's limits, are exactly the
// file's bytes in order (zeros where the file was cut), and the reason the reading stopped is
// the one the bytes give. Written back, the records read again as themselves.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "files/sprite_file_format.h"
#include "fuzz/fuzz_support.h"

namespace {

bool sameRecords(const std::vector<SpriteImage>& a, const std::vector<SpriteImage>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.width == y.width && x.height == y.height && x.pixels == y.pixels;
    });
}

// The header word at a position, with bytes past the end read as 0.
std::int16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    const int low = at < bytes.size() ? bytes[at] : 0;
    const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
    return static_cast<std::int16_t>(low | (high << 8));
}

void checkRecord(const SpriteImage& record) {
    expect(record.width >= 0 && record.height >= 0, "no record has a negative size");
    expect(pixelCount(record) <= spritePixelRoom, "every record fits the 8,192 bytes of a slot");
    expect(std::all_of(record.pixels.begin() + static_cast<std::ptrdiff_t>(pixelCount(record)),
                       record.pixels.end(), [](std::uint8_t pixel) { return pixel == 0; }),
           "the pixel room past a record's pixels is 0");
}

void checkWhyReadingStopped(std::span<const std::uint8_t> file, const SpriteFileContents& contents,
                            std::size_t recordBytes) {
    const int reasons = int{contents.moreThanSlots} + int{contents.oversizedRecord.has_value()} +
                        int{contents.cutShort};
    expect(reasons <= 1, "the reading stopped for one reason at most");
    expect(contents.cutShort == (recordBytes > file.size()),
           "cutShort exactly when the records reach past the end of the file");
    const std::size_t unread = contents.cutShort ? 0 : file.size() - recordBytes;
    if (contents.moreThanSlots) {
        expect(contents.records.size() == spriteSlots && unread >= 2,
               "moreThanSlots only after 20 records with bytes for another");
    }
    if (contents.oversizedRecord) {
        const long width = wordAt(file, recordBytes), height = wordAt(file, recordBytes + 2);
        expect(*contents.oversizedRecord == static_cast<int>(contents.records.size()) + 1,
               "oversizedRecord names the record after the last one read");
        expect(unread >= 2 && (width < 0 || height < 0 || width * height > spritePixelRoom),
               "oversizedRecord only for a header of a negative size or above 8,192 pixels");
    }
    if (reasons == 0) expect(unread <= 1, "a file read to its end leaves at most one byte unread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const SpriteFileContents contents = parseSpriteFile(file);
    expect(contents.records.size() <= spriteSlots, "at most 20 records");

    std::vector<std::uint8_t> written;
    for (const SpriteImage& record : contents.records) {
        checkRecord(record);
        appendSpriteRecord(written, record);
    }
    const std::size_t common = std::min(written.size(), file.size());
    expect(std::equal(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(common),
                      file.begin()),
           "the records are the file's bytes in order");
    expect(std::all_of(written.begin() + static_cast<std::ptrdiff_t>(common), written.end(),
                       [](std::uint8_t byte) { return byte == 0; }),
           "bytes past the end of the file read as 0");
    checkWhyReadingStopped(file, contents, written.size());

    const SpriteFileContents again = parseSpriteFile(written);
    expect(sameRecords(again.records, contents.records), "written records read as themselves");
    expect(!again.moreThanSlots && !again.oversizedRecord && !again.cutShort,
           "written records read to their end");
    return 0;
}
