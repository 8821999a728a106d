// Palette files of any bytes, read as the start-up and every text-screen dialogue read them:
// each register gets its three bytes' low 6 bits, bytes missing at the end read as 0, bytes after
// the 768th are not read, and an empty file counts as missing and a PNG picture is refused: both
// change no register.

#include <cstdint>
#include <filesystem>
#include <span>

#include "editor/core/editor.h"
#include "files/dialogues/palette_files.h"
#include "files/dialogues/png_picture.h"
#include "files/formats/palette_format.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"
#include "platform/values/vga_palette.h"

namespace {

constexpr const char* fileName = "FUZZ.PAL";

Palette expectedPalette(std::span<const std::uint8_t> file) {
    Palette palette{};
    for (std::size_t i = 0; i < paletteFileSize; ++i) {
        const auto component = static_cast<std::uint8_t>(i < file.size() ? file[i] & 0x3F : 0);
        Rgb6& colour = palette[i / 3];
        (i % 3 == 0 ? colour.red : i % 3 == 1 ? colour.green : colour.blue) = component;
    }
    return palette;
}

Palette colourRegisters() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = GetColorRegister(i);
    return palette;
}

// Through the file and the colour registers, as loadPalette is called with a name.
void checkLoadPalette(std::span<const std::uint8_t> file, const Palette& expected) {
    ResetMachine();
    resetEditorMemory();
    SetDisplayMode(DisplayMode::graphics);
    editor.paletteFileName = "MAIN.PAL";
    writeScratchFile(fileName, file);
    ScriptedHost host;
    host.type("x");  // the key that the "does not exist" message waits for
    host.run([] { loadPalette(fileName); });
    if (file.empty()) {
        expect(colourRegisters() == DefaultVgaPalette(), "an empty file changes no register");
        expect(!std::filesystem::exists(fileName), "an empty palette file is deleted");
        expect(editor.paletteFileName == "MAIN.PAL", "an empty file does not become current");
    } else if (startsWithPngSignature(file)) {
        expect(colourRegisters() == DefaultVgaPalette(), "a PNG picture changes no register");
        expect(std::filesystem::exists(fileName), "a PNG picture is left where it is");
        expect(editor.paletteFileName == "MAIN.PAL", "a PNG picture does not become current");
    } else {
        expect(colourRegisters() == expected, "the registers hold the file's colours");
        expect(editor.paletteFileName == fileName, "a loaded file becomes the current palette");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const Palette palette = parsePalette(file);
    const Palette expected = expectedPalette(file);
    expect(palette == expected, "each component is its byte's low 6 bits, 0 past the end");
    const auto bytes = paletteBytes(palette);
    expect(bytes.size() == paletteFileSize, "a palette is written as 768 bytes");
    expect(parsePalette(bytes) == palette, "a written palette reads as itself");
    checkLoadPalette(file, expected);
    return 0;
}
