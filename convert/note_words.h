#pragma once

#include <optional>
#include <string_view>

#include "convert/sprite_sheet.h"

// The words of the notes that exported files carry for import (convert/layout_note.h,
// convert/gif_note.h): whole numbers in a range and sizes such as "12x12".

// A whole number from `lowest` to `highest` written in decimal digits alone.
std::optional<int> numberWord(std::string_view text, int lowest, int highest);

// A size "WxH", each side from 1 to `highest`.
std::optional<SpriteSize> sizeWord(std::string_view text, int highest);
