#include <gtest/gtest.h>

#include <vector>

#include "files/formats/sprite_file_format.h"

namespace {

TEST(SpriteFileFormat, EndsWithWholeRecordOnlyWhenTheRecordsFillTheFileExactly) {
    const struct {
        std::vector<std::uint8_t> bytes;
        bool whole;
    } cases[] = {
        {{}, true},
        {{1, 0, 1, 0, 9}, true},
        {{1, 0, 1, 0, 9, 0}, false},        // a stray byte
        {{1, 0, 1, 0, 9, 0, 0, 0}, false},  // a header cut short
        {{2, 0, 2, 0, 1, 2, 3}, false},     // pixels cut short
        {{0, 0, 5, 0, 0, 0, 0, 0}, true},   // records without pixels
        {{0xFF, 0xFF, 1, 0}, false},        // a negative width
        {{0, 1, 0, 1}, false},              // 256 × 256 with no pixels there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(endsWithWholeRecord(c.bytes), c.whole) << c.bytes.size() << " bytes";
    }
}

}  // namespace
