// pixmint's licence: the Debian copyright file carries the text of LICENSE, and no file of the
// sources carries the text of another licence.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/packaging/packaging_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path sources = PIXMINT_SOURCE_DIR;

// The words of the text, one space apart.
std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string joined;
    // Reading word by word drops line breaks and indents, so that texts wrapped at different
    // widths compare equal.
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The value of a field of the copyright file with its continuation lines, " ." lines as blank.
std::string field(const std::string& copyright, const std::string& name) {
    // The leading newline ties the name to the start of a line, so a field on the very first line
    // of the file is not found.
    const std::size_t start = copyright.find("\n" + name + ": ");
    if (start == std::string::npos) return "";
    // The 3 counts the newline, the colon and the space: for "License" the value starts 7 + 3 = 10
    // characters after start.
    std::istringstream lines(copyright.substr(start + name.size() + 3));
    std::string value, line;
    std::getline(lines, value);
    // The value ends at the first line that does not begin with a space. "Expat" followed by the
    // lines " A", " ." and " B" gives Expat, A, an empty line and B.
    while (std::getline(lines, line) && line.starts_with(" ")) {
        value += "\n" + (line == " ." ? std::string() : line.substr(1));
    }
    return value;
}

TEST(Licence, TheCopyrightFileIsMachineReadableAndCarriesTheTextOfLicense) {
    const std::string licence = textOf(sources / "LICENSE");
    const std::string copyright = textOf(sources / "packaging" / "copyright");
    ASSERT_TRUE(licence.starts_with("MIT License\n\nCopyright (c) 2026 the pixmint authors\n\n"));
    EXPECT_TRUE(copyright.starts_with(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_EQ(field(copyright, "Files"), "*");
    EXPECT_EQ(field(copyright, "Copyright"), "2026 the pixmint authors");
    const std::string licenceField = field(copyright, "License");
    // Debian's name of the MIT licence, then its text.
    ASSERT_TRUE(licenceField.starts_with("Expat\n")) << licenceField;
    const std::string permission = licence.substr(licence.find("Permission is hereby granted"));
    // 6 is the length of "Expat" and its newline.
    EXPECT_EQ(words(licenceField.substr(6)), words(permission));
    // words() loses the paragraphs, so one break is checked here: its two newlines begin 2
    // characters before the sentence. If the sentence is missing, both searches give npos, which
    // differs from npos - 2, so the check fails then too.
    EXPECT_EQ(licenceField.find("\n\nThe above copyright notice"),
              licenceField.find("The above copyright notice") - 2)
        << "the paragraphs kept";
}

// Phrases that open the texts of other licences and of no licence.
TEST(Licence, NoFileOfTheSourcesCarriesAnotherLicence) {
    const CommandOutput files = runCommand({"git", "-C", sources.string(), "ls-files"});
    if (files.exitCode != 0) GTEST_SKIP() << "the sources are not a git checkout here";
    const char* const others[] = {"GNU General Public License",
                                  "GNU Lesser General Public",
                                  "GNU Affero",
                                  "Apache License",
                                  "Mozilla Public License",
                                  "Redistribution and use in source and binary",
                                  "Creative Commons",
                                  "All rights reserved",
                                  "Boost Software License",
                                  "zlib License",
                                  "Permission to use, copy, modify, and/or distribute"};
    std::istringstream names(files.output);
    // Guards against a listing that is empty or lacks LICENSE, which would otherwise pass with
    // little or nothing checked.
    bool licenceRead = false;
    for (std::string name; std::getline(names, name);) {
        // This test holds the phrases itself, and a tracked name may be no regular file, a deleted
        // one for instance.
        if (name == "tests/packaging/licence_test.cpp" || !fs::is_regular_file(sources / name)) {
            continue;
        }
        const std::string text = textOf(sources / name);
        for (const char* phrase : others) {
            EXPECT_EQ(text.find(phrase), std::string::npos) << name << ": \"" << phrase << "\"";
        }
        licenceRead = licenceRead || name == "LICENSE";
        // These two carry the MIT text by design, but they are still searched for the other
        // phrases above.
        if (name != "LICENSE" && name != "packaging/copyright") {
            EXPECT_EQ(text.find("Permission is hereby granted"), std::string::npos) << name;
        }
    }
    EXPECT_TRUE(licenceRead) << "the files of the sources were listed";
}

}  // namespace
