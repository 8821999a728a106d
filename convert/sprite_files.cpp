#include "convert/sprite_files.h"

#include <filesystem>
#include <numeric>

#include "convert/conversion_errors.h"
#include "files/sprite_file_format.h"
#include "platform/files.h"

namespace {

// The longest file that still holds no more than the sprites of a full table: 20 records of
// 8,192 pixels and the one byte after them that loading ignores.
constexpr std::uintmax_t longestSpriteFile = spriteSlots * (4 + spritePixelRoom) + 1;

}  // namespace

CheckedSpriteFile readSpriteFile(const std::string& name) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ResolveFileName(name), error);
    if (!error && size > longestSpriteFile) {
        throw InputError(name + ": " + std::to_string(size) + " bytes, more than " +
                         std::to_string(spriteSlots) + " sprites can fill");
    }
    CheckedSpriteFile file;
    file.bytes = ReadWholeFile(name);
    SpriteFileContents contents = parseSpriteFile(file.bytes);
    if (contents.oversizedRecord) {
        throw InputError(name + ": sprite " + std::to_string(*contents.oversizedRecord) +
                         " has a negative size or more than " + std::to_string(spritePixelRoom) +
                         " pixels; the file is damaged there");
    }
    if (contents.cutShort) {
        throw InputError(name + ": the file ends inside sprite " +
                         std::to_string(contents.records.size()));
    }
    if (contents.moreThanSlots) {
        throw InputError(name + ": more than " + std::to_string(spriteSlots) +
                         " sprites, the most a sprite file holds");
    }
    const std::size_t used =
        std::accumulate(contents.records.begin(), contents.records.end(), std::size_t{0},
                        [](std::size_t total, const SpriteImage& sprite) {
                            return total + 4 + pixelCount(sprite);
                        });
    file.bytesAfterLastSprite = file.bytes.size() - used;
    file.sprites = std::move(contents.records);
    return file;
}
