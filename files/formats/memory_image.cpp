/*
 * Unpacks a memory-image file into the caller's area: the loader reads a bounded start of the
 * file, and the copier checks the header and clips the data.
 */
#include "files/formats/memory_image.h"

#include <algorithm>

#include "platform/system/errors.h"
#include "platform/system/files.h"

std::size_t copyMemoryImage(std::span<const std::uint8_t> file, std::span<std::uint8_t> area) {
    if (file.size() < memoryImageHeaderSize) {
        throw PlatformError(error_number::badFileMode, "not a memory-image file");
    }
    // The length word is low byte first, so bytes 0x00 0x02 mean 512.
    const std::size_t length = file[5] | (file[6] << 8);
    const std::size_t count = std::min({length, file.size() - memoryImageHeaderSize, area.size()});
    std::copy_n(file.begin() + memoryImageHeaderSize, count, area.begin());
    return count;
}

void loadMemoryImage(const std::string& name, std::span<std::uint8_t> area) {
    // No more than the header and the area: what lies beyond could never be copied.
    copyMemoryImage(ReadFileStart(name, memoryImageHeaderSize + area.size()), area);
}
