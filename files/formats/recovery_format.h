#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "files/formats/palette_format.h"
#include "files/formats/sprite_record.h"

// The recovery copy of unsaved work: the sprites, the names of the files they and the colours
// came from, and the colour registers, with the folder the work was done in.
//
// Layout, numbers little-endian: the 8 bytes "PXMRECV1", the length of the body (4 bytes) and
// its CRC-32 (4 bytes), then the body: four names, each a 16-bit length and its bytes (the
// working folder, spriteFileName, spriteFilePath, paletteFileName); fileLoaded, spriteCount and
// currentSprite, a byte each; the 768 bytes of a palette file; and the records of sprites 1 to
// the sprite count (at least 1) as a sprite file holds them.

struct RecoveredWork {
    std::string workingDirectory;
    std::string spriteFileName;
    std::string spriteFilePath;
    std::string paletteFileName;
    bool fileLoaded = false;
    int spriteCount = 0;  // 0 to 20; sprite 1 is there in any case
    int currentSprite = 1;
    Palette colours{};
    std::vector<SpriteImage> sprites;  // sprites 1 to max(spriteCount, 1)
};

// Names longer than this are no names the editor made.
inline constexpr std::size_t longestRecoveredName = 4096;
// No copy the editor writes is longer.
inline constexpr std::size_t longestRecoveryCopy =
    16 + 4 * (2 + longestRecoveredName) + 3 + paletteFileSize +
    spriteSlots * (4 + static_cast<std::size_t>(spritePixelRoom));

std::vector<std::uint8_t> recoveryCopyBytes(const RecoveredWork& work);

// The work the bytes hold, or, when they are not a whole and sound copy, what is wrong with them
// in words ("it ends 120 bytes early."). Every sprite record is checked as LOAD checks a sprite
// file, and nothing in the copy is trusted before the whole has been checked.
std::variant<RecoveredWork, std::string> parseRecoveryCopy(std::span<const std::uint8_t> bytes);
