// PNG files of any bytes through the converter's reader and its import. The reader either
// refuses the file in words or gives a picture within its limits whose pixel buffer fits it,
// with no text longer than a short tEXt chunk; import either refuses (and writes nothing) or
// writes a sprite file of 1 to 20 whole records of sizes LOAD takes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "convert/png_io.h"
#include "convert/sprite_sheet.h"
#include "files/formats/sprite_file_format.h"
#include "fuzz/convert_fuzz_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/system/errors.h"

namespace {

void checkPicture(const PngPicture& picture) {
    expect(pngSizeAllowed(picture.width, picture.height), "a picture within the limits");
    const std::size_t channels = picture.indexed ? 1 : 4;
    expect(picture.pixels.size() ==
               static_cast<std::size_t>(picture.width) * picture.height * channels,
           "one index or four samples a pixel");
    expect(picture.palette.size() <= 256, "at most 256 palette colours");
    for (const PngText& text : picture.texts) {
        expect(text.keyword.size() + text.text.size() <= 65536, "only short text is read");
    }
}

void checkImport() {
    std::ostringstream notes;
    ImportOptions options;
    options.pngFile = "IN.png";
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
    expect(endsWithWholeRecord(bytes) && !contents.moreThanSlots && !contents.oversizedRecord,
           "whole records to the end of the file");
    std::filesystem::remove("OUT.SPR");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    if (pngTooLargeToFuzz(file)) return 0;
    writeScratchFile("IN.png", file);
    try {
        checkPicture(readPngFile("IN.png"));
    } catch (const InputError&) {
        return 0;
    } catch (const PlatformError&) {
        expect(false, "a regular file of any bytes is opened");
    }
    checkImport();
    return 0;
}
