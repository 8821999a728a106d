// Files of any bytes given to the converter as a palette. The format is told by the content
// alone: a PNG signature makes a PNG palette, the first line of GIMP or JASC-PAL their text,
// anything else must be a 768-byte register file; what is taken has 1 or more colours, and at
// most 256 of them are kept for the registers.

#include <cstdint>
#include <span>
#include <sstream>
#include <string_view>

#include "convert/conversion_errors.h"
#include "convert/palette_formats.h"
#include "convert/palette_text_formats.h"
#include "convert/png_io.h"
#include "files/formats/palette_format.h"
#include "fuzz/convert_fuzz_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/system/errors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    if (pngTooLargeToFuzz(file)) return 0;
    writeScratchFile("IN", file);
    PaletteFileContents contents;
    try {
        contents = readPaletteFile("IN");
    } catch (const InputError&) {
        return 0;
    } catch (const PlatformError&) {
        expect(false, "a regular file of any bytes is opened");
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PaletteFormat expected = hasPngSignature(file) ? PaletteFormat::png
                                   : isGimpPalette(text) ? PaletteFormat::gimp
                                   : isJascPalette(text) ? PaletteFormat::jasc
                                                         : PaletteFormat::registers;
    expect(contents.format == expected, "the format is told by the content");
    expect(expected != PaletteFormat::registers ||
               (size == paletteFileSize && contents.colours.size() == 256),
           "a register file is 768 bytes of 256 colours");
    expect(!contents.colours.empty(), "a palette has colours");
    std::ostringstream notes;
    expect(keptColours("IN", contents, notes).size() <= 256, "at most 256 colours are kept");
    return 0;
}
