/*
 * Gives the fuzz targets their failing check and their files. The file helpers take names relative
 * to the current directory, so enterScratchDirectory comes before them.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "files/formats/memory_image.h"
#include "platform/machine/colour_registers.h"
#include "platform/values/vga_palette.h"
#include "tests/support/temp_directory.h"

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void enterScratchDirectory() {
    // The static is set up once, by the first call, and keeps the directory until normal exit; the
    // abort in expect skips that removal.
    static const auto directory = [] {
        auto made = std::make_unique<TempDirectory>();
        // The state folder (recovery copies) and the home are in there too, never the real ones.
        ::setenv("XDG_STATE_HOME", (made->path() / "state").c_str(), 1);
        ::setenv("HOME", (made->path() / "home").c_str(), 1);
        return made;
    }();
}

void writeScratchFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    expect(out.good(), "the scratch file was written");
}

// A file that can't be opened reads as empty, with no error.
std::vector<std::uint8_t> readScratchFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFontAndPalette() {
    // The length word 0x0602 is 1538, the 2 bytes after the header plus 1536 for the glyphs; the
    // resize below adds those as 0xFC.
    std::vector<std::uint8_t> font = {0xFD, 0, 0, 0, 0, 0x02, 0x06, 0, 0};  // 2 + 256 × 6 bytes
    font.resize(memoryImageHeaderSize + 2 + 256 * 6, 0xFC);
    writeScratchFile("scr13_3.bsv", font);
    std::vector<std::uint8_t> palette;
    // 256 colours of 3 bytes, red first, make 768 bytes.
    for (const Rgb6& colour : DefaultVgaPalette())
        palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
    writeScratchFile("MAIN.PAL", palette);
}
