// GIF files of any bytes through the converter's GIF reader and its import. The reader either
// refuses the file in words or gives at most 20 frames, each within the screen, with the pixels
// its size calls for and at most 256 colours; import either refuses (and writes nothing) or
// writes a sprite file of 1 to 20 whole records of sizes LOAD takes.

#include <cstdint>
#include <span>

#include "convert/conversion_errors.h"
#include "convert/gif_import.h"
#include "convert/gif_limits.h"
#include "files/formats/sprite_record.h"
#include "fuzz/convert_fuzz_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/system/errors.h"

namespace {

void checkFrames(GifReader& reader) {
    expect(gifSizeAllowed(reader.width(), reader.height()), "a screen within the limits");
    int frames = 0;
    while (std::optional<GifFrame> frame = reader.next()) {
        expect(++frames <= spriteSlots, "at most 20 frames");
        expect(frame->number == frames, "frames numbered from 1");
        expect(frame->left + frame->width <= reader.width() &&
                   frame->top + frame->height <= reader.height(),
               "every frame within the screen");
        expect(!frame->colours || frame->colours->size() <= 256, "at most 256 colours");
        reader.readPixels(*frame);
        expect(frame->pixels.size() == std::size_t(frame->width) * std::size_t(frame->height),
               "a pixel for each place of the frame");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    if (gifTooLargeToFuzz(file)) return 0;
    writeScratchFile("IN.gif", file);
    try {
        GifReader reader("IN.gif");
        checkFrames(reader);
    } catch (const InputError&) {
        // Refused in words; import refuses it too, below.
    } catch (const PlatformError&) {
        expect(false, "a regular file of any bytes is opened");
    }
    checkImportOf("IN.gif");
    return 0;
}
