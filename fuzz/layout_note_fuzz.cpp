// Texts of any bytes as the layout note of an exported PNG. A note that is taken describes 1 to
// 20 sprites, each of at least 1 x 1 within its cell, on a sheet within the PNG limits at its
// scale; written out again it reads as the same layout.

#include <cstdint>
#include <string_view>

#include "convert/layout_note.h"
#include "convert/png_io.h"
#include "editor/core/editor.h"
#include "fuzz/fuzz_support.h"

namespace {

bool sameLayout(const NotedLayout& a, const NotedLayout& b) {
    return a.scale == b.scale && a.layout.columns == b.layout.columns &&
           a.layout.cell == b.layout.cell && a.layout.sprites == b.layout.sprites;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto noted = parseLayoutNote(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!noted) return 0;
    const SheetLayout& layout = noted->layout;
    expect(!layout.sprites.empty() && layout.sprites.size() <= spriteSlots, "1 to 20 sprites");
    expect(layout.columns >= 1 && layout.columns <= spriteSlots, "1 to 20 columns");
    expect(noted->scale >= 1 && noted->scale <= maxScale, "a scale of 1 to 16");
    for (const SpriteSize& sprite : layout.sprites) {
        expect(sprite.width >= 1 && sprite.height >= 1 && sprite.width <= layout.cell.width &&
                   sprite.height <= layout.cell.height,
               "each sprite within its cell");
    }
    expect(pngSizeAllowed(layout.sheetWidth() * noted->scale, layout.sheetHeight() * noted->scale),
           "the sheet within the PNG limits");
    const auto again = parseLayoutNote(layoutNoteText(*noted));
    expect(again && sameLayout(*again, *noted), "a written note reads as the same layout");
    return 0;
}
