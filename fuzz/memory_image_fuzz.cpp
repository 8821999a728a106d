// Memory-image files of any bytes, copied into areas of the sizes the editor gives (the glyph
// store and the icon table): the copy is the data after the 7-byte header, as long as the length
// word says but never longer than the file holds nor than the area holds; the rest of the area
// keeps what it held. A file shorter than its header is refused and changes nothing.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/core/editor.h"
#include "files/formats/memory_image.h"
#include "fuzz/fuzz_support.h"
#include "platform/system/errors.h"

namespace {

constexpr std::uint8_t untouched = 0xA5;

std::size_t expectedCount(std::span<const std::uint8_t> file, std::size_t areaSize) {
    const std::size_t length = file[5] | (file[6] << 8);
    return std::min({length, file.size() - memoryImageHeaderSize, areaSize});
}

void checkCopy(std::span<const std::uint8_t> file, const std::vector<std::uint8_t>& area,
               std::size_t count) {
    const auto data = file.subspan(memoryImageHeaderSize);
    const auto copied = static_cast<std::ptrdiff_t>(count);
    expect(std::equal(area.begin(), area.begin() + copied, data.begin()),
           "the area starts with the file's data");
    expect(std::all_of(area.begin() + copied, area.end(),
                       [](std::uint8_t byte) { return byte == untouched; }),
           "the area past the copy keeps what it held");
}

void checkArea(std::span<const std::uint8_t> file, std::size_t areaSize) {
    std::vector<std::uint8_t> area(areaSize, untouched);
    if (file.size() < memoryImageHeaderSize) {
        bool refused = false;
        try {
            copyMemoryImage(file, area);
        } catch (const PlatformError&) {
            refused = true;
        }
        expect(refused, "a file shorter than its header is refused");
        expect(std::all_of(area.begin(), area.end(), [](auto b) { return b == untouched; }),
               "a refused file changes nothing");
        return;
    }
    const std::size_t count = copyMemoryImage(file, area);
    expect(count == expectedCount(file, areaSize),
           "the copy is as long as length, file and area allow");
    checkCopy(file, area, count);

    std::vector<std::uint8_t> loaded(areaSize, untouched);
    writeScratchFile("FUZZ.BSV", file);
    loadMemoryImage("FUZZ.BSV", loaded);
    expect(loaded == area, "loading the file copies the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    checkArea(file, glyphStore.size());
    checkArea(file, sizeof iconTable);
    return 0;
}
