#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "convert/sprite_sheet.h"

// A text chunk that an exported PNG carries so that importing it gives back exactly the sprites
// it was made from: the grid, the enlargement and the size of every sprite. It reads, for
// example, "columns 2 cell 12x12 scale 3 sprites 12x12 8x10 12x12".

inline constexpr std::string_view layoutNoteKeyword = "pixmint layout";

struct NotedLayout {
    SheetLayout layout;
    int scale = 1;
};

std::string layoutNoteText(const NotedLayout& noted);

// The layout a note describes, when it is well formed: 1 to 20 sprites, each within its cell,
// and the whole sheet within the size limits of a PNG. Whether it fits a given picture is for
// the caller to check.
std::optional<NotedLayout> parseLayoutNote(std::string_view text);
