#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/formats/sprite_record.h"

// A sprite file read whole through the editor's own parser and checked before anything is made
// of it: a record of impossible size, a file that ends inside a record, or more than the 20
// sprites a file holds is an InputError naming the file and the sprite.
struct CheckedSpriteFile {
    std::vector<std::uint8_t> bytes;
    std::vector<SpriteImage> sprites;
    // A single byte after the last record, which loading ignores.
    std::size_t bytesAfterLastSprite = 0;
};

CheckedSpriteFile readSpriteFile(const std::string& name);
