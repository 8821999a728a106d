// The README's picture is the first screen as the editor draws it now (tests/readme_screenshot.cpp
// makes it afresh and the pixels must be those of docs/editing-screen.png), and what the README
// names by a relative name is there.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pictures/screen_image.h"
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

// The README's pictures and links by relative name find their files in the sources.
TEST(ReadmeLinks, EveryFileTheReadmeNamesIsInTheSources) {
    const fs::path sources = PIXMINT_SOURCE_DIR;
    const std::string readme = textOf(sources / "README.md");
    bool pictureSeen = false;
    for (const std::string lead : {"src=\"", "](", "href=\""}) {
        for (std::size_t at = readme.find(lead); at != std::string::npos;
             at = readme.find(lead, at + 1)) {
            const std::size_t start = at + lead.size();
            const std::string name =
                readme.substr(start, readme.find_first_of("\")\"#", start) - start);
            if (name.empty() || name.find("://") != std::string::npos) continue;
            pictureSeen = pictureSeen || name == "docs/editing-screen.png";
            EXPECT_TRUE(fs::exists(sources / name)) << name;
        }
    }
    EXPECT_TRUE(pictureSeen);
}

}  // namespace
