// Texts of any bytes through the GIMP and JASC-PAL readers. Each either refuses the text in words
// or gives colours that its own writer writes as a text it reads back as the same colours; no
// text starts as both formats.

#include <cstdint>
#include <string_view>

#include "convert/conversion_errors.h"
#include "convert/palette_text_formats.h"
#include "fuzz/fuzz_support.h"

namespace {

template <typename Parse, typename Write, typename Detect>
void checkRoundTrip(std::string_view text, Parse parse, Write write, Detect detect) {
    ColourList colours;
    try {
        colours = parse(text);
    } catch (const InputError&) {
        return;
    }
    const std::string written = write(colours);
    expect(detect(written), "a written palette is known by its first line");
    ColourList again;
    try {
        again = parse(written);
    } catch (const InputError&) {
        expect(false, "a written palette is read back");
    }
    expect(again == colours, "a written palette reads as the same colours");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    expect(!(isGimpPalette(text) && isJascPalette(text)), "no text is both formats");
    checkRoundTrip(
        text, parseGimpPalette,
        [](const ColourList& colours) { return gimpPaletteText(colours, "fuzz"); }, isGimpPalette);
    checkRoundTrip(text, parseJascPalette, jascPaletteText, isJascPalette);
    return 0;
}
