// The manual pages as the build writes them from their templates and the README: the editor's
// keys and exit codes are the rows of the README's tables, a row added there reaches the page
// with no other edit, a part of the README that is gone stops the build, and man reads both
// pages without a warning and without a path of the build tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/packaging/packaging_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path builtPages = PIXMINT_MAN_DIR;
const fs::path templates = PIXMINT_MAN_TEMPLATES;

// The troff of a page with the escapes man_page writes taken out again.
std::string plainSource(const std::string& troff) {
    std::string plain;
    for (std::size_t i = 0; i < troff.size(); ++i) {
        if (troff.compare(i, 3, "\\fB") == 0 || troff.compare(i, 3, "\\fR") == 0) {
            i += 2;
        } else if (troff.compare(i, 2, "\\-") == 0 || troff.compare(i, 2, "\\&") == 0) {
            if (troff[i + 1] == '-') plain += '-';
            ++i;
        } else if (troff.compare(i, 2, "\\e") == 0) {
            plain += '\\';
            ++i;
        } else {
            plain += troff[i];
        }
    }
    return plain;
}

// The README's Markdown of a cell as the page shows it: no backticks, no bold marks.
std::string shownCell(std::string cell) {
    std::erase(cell, '`');
    for (std::size_t at; (at = cell.find("**")) != std::string::npos;) cell.erase(at, 2);
    return cell;
}

// Whether the page holds the row as a tagged paragraph: its first cell, then its second.
::testing::AssertionResult holdsRow(const std::string& plain, const std::vector<std::string>& row) {
    const std::string tag = ".TP\n" + shownCell(row.at(0)) + "\n";
    const std::size_t at = plain.find(tag);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no item " << row[0];
    std::string text =
        plain.substr(at + tag.size(), plain.find('\n', at + tag.size()) - at - tag.size());
    std::string expected = shownCell(row.at(1));
    if (!text.empty() && !expected.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        expected[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(expected[0])));
    }
    if (!text.starts_with(expected)) {
        return ::testing::AssertionFailure()
               << row[0] << ": \"" << text << "\", not \"" << expected << "\"";
    }
    return ::testing::AssertionSuccess();
}

TEST(ManualPages, TheEditorsKeysAndExitCodesAreTheRowsOfTheReadmesTables) {
    const std::string page = plainSource(textOf(builtPages / "pixmint.1"));
    for (const char* heading : {"The keys", "Exit status"}) {
        SCOPED_TRACE(heading);
        const auto rows = readmeTable(heading);
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_TRUE(holdsRow(page, row));
    }
    // The parts of the page that had been left out before the page was made from the README.
    for (const std::string key : {"a", "f"}) {
        EXPECT_NE(page.find(".TP\n" + key + "\n"), std::string::npos) << key;
    }
    const std::string exitStatus = page.substr(page.find(".SH EXIT STATUS"));
    for (const char* signal : {"SIGTERM", "SIGINT", "SIGHUP"}) {
        EXPECT_LT(exitStatus.find(signal), exitStatus.find(".TP\n1\n")) << signal << " ends with 0";
    }
}

// The README given to man_page is changed as a later edit may change it.
TEST(ManualPages, ARowAddedToTheReadmeReachesThePageAndAMissingPartStopsTheBuild) {
    const std::string readme = textOf(fs::path(PIXMINT_SOURCE_DIR) / "README.md");
    const std::string lastKeyRow = "| Alt+Enter |";
    ASSERT_NE(readme.find(lastKeyRow), std::string::npos);
    const struct {
        const char* change;
        std::string readme;
        int exitCode;
        std::vector<std::string> addedRow;  // empty: none
    } cases[] = {
        {"a key added",
         std::string(readme).insert(readme.find(lastKeyRow),
                                    "| w | a key of tomorrow: the sprite before this one under the "
                                    "grid, in `MAIN.PAL`'s darker colours |\n"),
         0,
         {"w",
          "a key of tomorrow: the sprite before this one under the grid, in `MAIN.PAL`'s darker "
          "colours"}},
        {"an exit code added",
         std::string(readme).insert(readme.find("| 2 | bad usage"), "| 3 | a test row |\n"),
         0,
         {"3", "a test row"}},
        {"the keys' heading renamed",
         std::string(readme).replace(readme.find("### The keys"), 12, "### Keys"),
         1,
         {}},
        {"the exit codes' table gone",
         std::string(readme).replace(readme.find("| code | when |"), 15, "code and when"),
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TempDirectory directory;
        std::ofstream("README.md") << c.readme;
        const CommandOutput made = runCommand(
            {PIXMINT_MAN_PAGE, (templates / "pixmint.1").string(), "README.md", "pixmint.1"}, true);
        EXPECT_EQ(made.exitCode, c.exitCode) << made.output;
        if (c.addedRow.empty()) continue;
        EXPECT_TRUE(holdsRow(plainSource(textOf("pixmint.1")), c.addedRow));
    }
}

TEST(ManualPages, ManReadsBothWithoutAWarningOrAPathOfTheBuild) {
    for (const char* page : {"pixmint.1", "pixmint-convert.1"}) {
        SCOPED_TRACE(page);
        const std::string path = (builtPages / page).string();
        // Only the warnings: lintian reads every page of a package so.
        const CommandOutput warnings = runCommand(
            {"sh", "-c", "MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l \"$0\" >/dev/null",
             path},
            true);
        EXPECT_EQ(warnings.exitCode, 0);
        EXPECT_EQ(warnings.output, "");
        const CommandOutput shown =
            runCommand({"sh", "-c", "MANWIDTH=2000 man -E ascii -l \"$0\"", path});
        ASSERT_EQ(shown.exitCode, 0);
        const std::size_t buildPath = shown.output.find("build/");
        EXPECT_EQ(buildPath, std::string::npos) << shown.output.substr(
            shown.output.rfind('\n', buildPath) + 1,
            shown.output.find('\n', buildPath) - shown.output.rfind('\n', buildPath));
        EXPECT_NE(shown.output.find("COPYRIGHT\n       Copyright (c) 2026 the pixmint authors"),
                  std::string::npos);
    }
}

}  // namespace
