// The README's picture is the first screen as the editor draws it now: tests/readme_screenshot.cpp
// makes it afresh and the pixels must be those of docs/editing-screen.png.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scripted/screen_image.h"
#include "tests/packaging/packaging_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadmePicture, IsTheFirstScreenAsTheEditorDrawsIt) {
    const fs::path reference = fs::path(PIXMINT_SOURCE_DIR) / "docs" / "editing-screen.png";
    ASSERT_TRUE(fs::is_regular_file(reference));
    const fs::path actual = fs::absolute("editing-screen-actual.png");
    fs::remove(actual);
    {
        TempDirectory directory;
        const CommandOutput made =
            runCommand({PIXMINT_README_SCREENSHOT, "editing-screen.png"}, true);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        fs::copy_file("editing-screen.png", actual);
    }
    const RgbImage expected = ReadPng(reference.string());
    const RgbImage drawn = ReadPng(actual.string());
    EXPECT_EQ(drawn.width, expected.width);
    EXPECT_EQ(drawn.height, expected.height);
    const bool same = drawn.rgb == expected.rgb;
    EXPECT_TRUE(same) << "the first screen is now " << actual
                      << "; when the change is meant, copy it over docs/editing-screen.png";
    if (same) fs::remove(actual);
}

}  // namespace
