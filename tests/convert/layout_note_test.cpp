#include "convert/layout_note.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutNote, ReadsBackWhatItWrites) {
    NotedLayout noted;
    noted.layout.columns = 3;
    noted.layout.cell = {64, 12};
    noted.layout.sprites = {{64, 12}, {1, 1}, {7, 12}, {64, 3}};
    noted.scale = 16;
    const std::string text = layoutNoteText(noted);
    EXPECT_EQ(text, "columns 3 cell 64x12 scale 16 sprites 64x12 1x1 7x12 64x3");
    const auto back = parseLayoutNote(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layout.columns, 3);
    EXPECT_EQ(back->layout.cell, (SpriteSize{64, 12}));
    EXPECT_EQ(back->layout.sprites, noted.layout.sprites);
    EXPECT_EQ(back->scale, 16);
}

// A note comes from a file of unknown origin: anything that could make the import read outside
// the picture or make more sprites than a file holds is not a layout.
TEST(LayoutNote, RejectsNotesThatAreNotWellFormed) {
    for (const char* text : {
             "",
             "columns 1 cell 4x4 scale 1 sprites",  // no sprite
             "columns 0 cell 4x4 scale 1 sprites 4x4",
             "columns 21 cell 4x4 scale 1 sprites 4x4",
             "columns 1 cell 4x4 scale 0 sprites 4x4",
             "columns 1 cell 4x4 scale 17 sprites 4x4",
             "columns 1 cell 4x4 scale 1 sprites 5x4",  // wider than its cell
             "columns 1 cell 4x4 scale 1 sprites 4x0",
             "columns 1 cell 4x-4 scale 1 sprites 4x4",
             "columns 1 cell 4x4 scale 1 sprites 4x4x4",
             "columns 1 cell 4 scale 1 sprites 4x4",
             "rows 1 cell 4x4 scale 1 sprites 4x4",
             "columns 1 cell 4x4 scale 1 sprites 4x4 1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1 "
             "1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1 1x1",         // 21 sprites
             "columns 1 cell 30000x4 scale 2 sprites 4x4",  // 60000 pixels across
             "columns 1 cell 4x4 scale 1.5 sprites 4x4",
         }) {
        EXPECT_FALSE(parseLayoutNote(text)) << text;
    }
}

}  // namespace
