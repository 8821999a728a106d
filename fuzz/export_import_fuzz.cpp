// Sprites of any sizes LOAD takes, exported and imported again: the sprite file that import
// writes holds exactly the sprites that were exported, byte for byte. The first byte of an input
// chooses how they are exported, the rest is read as a sprite file:
//
//     bits 0-1  one row (0 and 3), a sheet (1) or one PNG a sprite (2)
//     bits 2-3  the scale: 1 + bits % 3
//     bit 4     a transparent index, the input's size taken modulo 256
//     bits 5-7  the sheet's columns: 1 + bits
//
// Its records of at least one pixel are the sprites (20 at most); exports too large for a PNG
// must be refused.

#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <vector>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "convert/png_io.h"
#include "convert/sprite_sheet.h"
#include "files/formats/sprite_file_format.h"
#include "fuzz/fuzz_support.h"

namespace {

// No picture worth more than this much memory a fuzz run may take (1 MB an allocation).
constexpr std::int64_t mostPixels = std::int64_t{1} << 19;

void removeOutputs() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("OUT") || name == "BACK.SPR") std::filesystem::remove(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t control = data[0];
    const SpriteFileContents contents = parseSpriteFile(std::span(data + 1, size - 1));
    std::vector<SpriteImage> sprites;
    for (const SpriteImage& record : contents.records) {
        if (pixelCount(record) > 0) sprites.push_back(record);
    }
    if (sprites.empty()) return 0;

    ExportOptions options;
    options.spriteFile = "IN.SPR";
    options.pngFile = "OUT.png";
    const int mode = control & 3;
    options.each = mode == 2;
    if (mode == 1) options.sheetColumns = 1 + (control >> 5);
    options.scale = 1 + ((control >> 2) & 3) % 3;
    if (control & 0x10) options.transparentIndex = static_cast<std::uint8_t>(size);
    const int columns = options.each           ? 1
                        : options.sheetColumns ? *options.sheetColumns
                                               : static_cast<int>(sprites.size());
    const SheetLayout layout =
        options.each ? layoutOfSprites(sprites, 1) : layoutOfSprites(sprites, columns);
    const std::int64_t width = layout.sheetWidth() * options.scale;
    const std::int64_t height = layout.sheetHeight() * options.scale;
    if (pngSizeAllowed(width, height) && width * height > mostPixels) return 0;

    std::vector<std::uint8_t> original;
    for (const SpriteImage& sprite : sprites) appendSpriteRecord(original, sprite);
    writeScratchFile("IN.SPR", original);
    removeOutputs();
    std::ostringstream notes;
    try {
        runExport(options, notes);
    } catch (const InputError&) {
        expect(!options.each && !pngSizeAllowed(width, height),
               "only a sheet too large for a PNG is refused");
        return 0;
    }
    expect(options.each || pngSizeAllowed(width, height), "a sheet too large is refused");
    std::vector<std::string> pictures;
    if (options.each) {
        for (std::size_t k = 1; k <= sprites.size(); ++k)
            pictures.push_back("OUT-" + std::to_string(k) + ".png");
    } else {
        pictures.push_back("OUT.png");
    }
    for (const std::string& picture : pictures) {
        ImportOptions back;
        back.pngFile = picture;
        back.spriteFile = "BACK.SPR";
        back.append = true;
        try {
            runImport(back, notes);
        } catch (const InputError&) {
            expect(false, "import takes back what export wrote");
        }
    }
    expect(readScratchFile("BACK.SPR") == original, "the sprites come back byte for byte");
    return 0;
}
