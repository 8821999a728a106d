#pragma once

#include <cstddef>

#include "platform/values/image_record.h"

// The tool-box icons (icons.bsv): a memory-image file of one record per row of the tool box,
// each a width word, a height word and room for 128 pixels.

inline constexpr int iconCount = 13;
// Record r is the picture on row r of the tool box; the first is PENCIL's.
inline constexpr int pencilPicture = 1;

using IconImage = ImageRecord<128>;
static_assert(sizeof(IconImage) == 66 * 2);

inline constexpr int iconRecordSize = static_cast<int>(sizeof(IconImage));
