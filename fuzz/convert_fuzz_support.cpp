/*
 * Judges a picture's size from its first bytes alone, before any reader takes memory for it, and
 * checks an import by what it leaves on disk. The import uses "OUT.SPR" in the current directory,
 * so the scratch directory must be entered first and no such file may be there at the start.
 */
#include "fuzz/convert_fuzz_support.h"

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "convert/gif_limits.h"
#include "convert/png_io.h"
#include "convert/sprite_sheet.h"
#include "files/formats/sprite_file_format.h"
#include "fuzz/fuzz_support.h"

bool pngTooLargeToFuzz(std::span<const std::uint8_t> bytes) {
    // The signature, then the IHDR chunk's length and name, then its width and height.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    const auto bigEndian = [&bytes](std::size_t at) {
        // The top byte is widened first, so 0x80 there gives 2147483648 and not a negative size.
        return (std::int64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
               bytes[at + 3];
    };
    const std::int64_t width = bigEndian(16), height = bigEndian(20);
    // The limits are tested first, as the product of two 32-bit sizes could overflow. 256 × 256 is
    // exactly 65536 and is still fuzzed.
    return pngSizeAllowed(width, height) && width * height > 65536;
}

bool gifTooLargeToFuzz(std::span<const std::uint8_t> bytes) {
    // The signature, then the logical screen's width and height, little-endian.
    if (bytes.size() < 10) return false;
    const std::int64_t width = bytes[6] | (bytes[7] << 8), height = bytes[8] | (bytes[9] << 8);
    return gifSizeAllowed(width, height) && width * height > 65536;
}

void checkImportOf(const std::string& input) {
    std::ostringstream notes;
    ImportOptions options;
    options.pngFile = input;
    options.spriteFile = "OUT.SPR";
    try {
        runImport(options, notes);
    } catch (const InputError&) {
        expect(!std::filesystem::exists("OUT.SPR"), "a refused import writes nothing");
        return;
    }
    const std::vector<std::uint8_t> bytes = readScratchFile("OUT.SPR");
    const SpriteFileContents contents = parseSpriteFile(bytes);
    expect(!contents.records.empty() && contents.records.size() <= spriteSlots, "1 to 20 sprites");
    for (const SpriteImage& sprite : contents.records) {
        expect(spriteSizeAllowed({sprite.width, sprite.height}), "sprites of sizes LOAD takes");
    }
    // The parser leaves out what it can't take, so a good count and good sizes don't prove that
    // the file ends cleanly.
    expect(endsWithWholeRecord(bytes) && !contents.moreThanSlots && !contents.oversizedRecord,
           "whole records to the end of the file");
    // A file left here would make the next refused import look as if it had written something.
    std::filesystem::remove("OUT.SPR");
}
