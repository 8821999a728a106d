/*
 * Reads a sprite file into memory, parses it and hands back the raw bytes with the sprites found
 * in them. Each fault the parser flags becomes an InputError before the records are used, and the
 * size arithmetic at the end relies on those tests having passed.
 */
#include "convert/sprite_files.h"

#include <numeric>

#include "convert/conversion_errors.h"
#include "files/formats/sprite_file_format.h"
#include "platform/system/files.h"

CheckedSpriteFile readSpriteFile(const std::string& name) {
    CheckedSpriteFile file;
    // Asking for one byte more than the longest file lets the next test tell a full file from one
    // that is too long.
    file.bytes = ReadFileStart(name, longestSpriteFile + 1);
    if (file.bytes.size() > longestSpriteFile) {
        throw InputError(name + ": more than " + std::to_string(longestSpriteFile) +
                         " bytes, more than " + std::to_string(spriteSlots) + " sprites can fill");
    }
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
    // A record takes 4 bytes for its two size words and one byte a pixel, so an 8 x 8 sprite
    // counts 68. The sum is taken before the records are moved out below.
    const std::size_t used =
        std::accumulate(contents.records.begin(), contents.records.end(), std::size_t{0},
                        [](std::size_t total, const SpriteImage& sprite) {
                            return total + 4 + pixelCount(sprite);
                        });
    file.bytesAfterLastSprite = file.bytes.size() - used;
    file.sprites = std::move(contents.records);
    return file;
}
