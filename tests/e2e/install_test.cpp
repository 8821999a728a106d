// The installation as a user gets it: `cmake --install` into a prefix of its own, or the Debian
// package unpacked with dpkg-deb, and the installed editor started in an empty directory on an X
// server of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_home.h"
#include "tests/support/temp_directory.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A sprite record of one colour.
std::vector<std::uint8_t> spriteRecord(int width, int height, std::uint8_t colour) {
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(width), 0,
                                       static_cast<std::uint8_t>(height), 0};
    bytes.resize(4 + static_cast<std::size_t>(width) * height, colour);
    return bytes;
}

struct Finished {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs a program without a display to its end.
Finished runProgram(const std::vector<std::string>& command) {
    ChildProcess child(command, {});
    Finished run;
    while (const auto line = child.readLine(10s)) run.output += *line + "\n";
    run.errors = child.errorOutput(5s);
    run.exitCode = child.waitForExit(10s).value_or(-1);
    return run;
}

// A test's own directory with the installation under prefix/ and an empty work/ that is the
// current directory, where the editor starts.
class InstalledEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(prefix());
        ASSERT_EQ(RunCommandLine(
                      {"cmake", "--install", PIXMINT_BUILD_DIR, "--prefix", prefix().string()}, {}),
                  0);
        fs::create_directory(work());
        fs::current_path(work());
    }

    fs::path prefix() const { return directory.path() / "prefix"; }
    fs::path work() const { return directory.path() / "work"; }
    std::string editor() const { return (prefix() / "bin" / "pixmint").string(); }

    // Starts the program with the arguments and waits for its window.
    void start(const std::vector<std::string>& command) {
        SessionOptions options;
        options.command = command;
        session.emplace(std::move(options));
        ASSERT_NE(session->findWindow(), 0u) << "no window titled pixmint";
        screen.emplace(session->geometry());
    }

    bool editingScreenShown(const std::string& name) {
        const auto shown = [&](const RgbImage& image) {
            return screen->blockIs(image, 250, 195, DefaultColour(7)) &&  // the menu bar
                   screen->blockIs(image, 258, 0, DefaultColour(18)) &&   // PENCIL pressed
                   screen->blockIs(image, 286, 34, DefaultColour(40));    // swatch 40
        };
        return shown(session->captureUntil(shown, name, 5s));
    }

    bool quitsWithZero() {
        return session->movePointer(screen->windowX(200), screen->windowY(100)) &&
               session->xdotool({"key", "q"}) && session->waitForExit() == 0;
    }

    ScratchHome home;  // the editor's state folder is not the real one
    TempDirectory directory;
    std::optional<WindowSession> session;
    std::optional<ScreenPlacement> screen;
};

TEST_F(InstalledEditorTest, HoldsBothProgramsTheirDataTheDesktopEntryIconAndManualPages) {
    for (const char* file :
         {"bin/pixmint", "bin/pixmint-convert", "share/pixmint/scr13_3.bsv",
          "share/pixmint/icons.bsv", "share/pixmint/MAIN.PAL", "share/applications/pixmint.desktop",
          "share/icons/hicolor/32x32/apps/pixmint.png",
          "share/icons/hicolor/256x256/apps/pixmint.png", "share/man/man1/pixmint.1.gz",
          "share/man/man1/pixmint-convert.1.gz", "share/doc/pixmint/README.md",
          "share/doc/pixmint/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    }
}

// Every picture the installed README shows is installed beside it. (Its links to documents of
// the sources, for those who build pixmint, are checked in the sources.)
TEST_F(InstalledEditorTest, TheReadmeShowsEveryPictureItNames) {
    const fs::path doc = prefix() / "share" / "doc" / "pixmint";
    std::ifstream in(doc / "README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string lead = "<img src=\"";
    ASSERT_NE(readme.find(lead), std::string::npos) << "the README shows its picture";
    for (std::size_t at = readme.find(lead); at != std::string::npos;
         at = readme.find(lead, at + 1)) {
        const std::size_t start = at + lead.size();
        const std::string name = readme.substr(start, readme.find('"', start) - start);
        EXPECT_TRUE(fs::is_regular_file(doc / name)) << name;
    }
}

TEST_F(InstalledEditorTest, StartsInAnEmptyDirectoryAndQEndsWithZero) {
    start({editor()});
    EXPECT_TRUE(editingScreenShown("installed-first-screen"));
    EXPECT_TRUE(quitsWithZero());
    EXPECT_EQ(fs::file_size(work() / "PIXMINT.CFG"), 0u) << "the options of this directory";
    EXPECT_FALSE(fs::exists(work() / "MAIN.PAL")) << "nothing copied in";
}

TEST_F(InstalledEditorTest, WithTheDataFilesNowhereSaysSoAndEndsWithOne) {
    fs::remove_all(prefix() / "share" / "pixmint");
    // The window may be gone before it could be found: only the message and the code count.
    SessionOptions options;
    options.command = {editor()};
    session.emplace(std::move(options));
    EXPECT_EQ(session->waitForLine("Error"), "Error : can't find all data files !");
    EXPECT_EQ(session->waitForExit(), 1);
}

// The file named on the command line: a good one opens at once; a missing or damaged one is
// reported on the text screen (below the name in row 1), and a key goes on to the editor.
TEST_F(InstalledEditorTest, LoadsTheFileNamedOnTheCommandLine) {
    writeBytes(work() / "SHIP.SPR", spriteRecord(3, 2, 40));
    start({editor(), "ship"});
    const auto spriteShown = [&](const RgbImage& image) {
        return screen->blockIs(image, 3, 3, DefaultColour(40)) &&
               screen->blockIs(image, 16, 10, DefaultColour(40)) &&
               screen->blockIs(image, 3, 12, DefaultColour(7));  // the grid's border below it
    };
    EXPECT_TRUE(spriteShown(session->captureUntil(spriteShown, "installed-ship", 5s)));
    EXPECT_TRUE(quitsWithZero());

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: no file
        const char* report;
    } faults[] = {
        {"gone.spr", {}, "This file does not exist."},
        {"bad.spr", spriteRecord(100, 100, 1),
         "Sprite 1 has a negative size or more than 8192 pixels."},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (!fault.bytes.empty()) writeBytes(work() / fault.name, fault.bytes);
        start({editor(), fault.name});
        const auto reported = [&](const RgbImage& image) {
            return screen->textShown(image, 1, 1, std::string("\x10 ") + fault.name) &&
                   screen->textShown(image, 3, 1, fault.report);
        };
        EXPECT_TRUE(reported(session->captureUntil(reported, "installed-fault", 5s)));
        ASSERT_TRUE(session->movePointer(screen->windowX(200), screen->windowY(100)));
        ASSERT_TRUE(session->xdotool({"key", "z"}));
        EXPECT_TRUE(editingScreenShown("installed-after-fault"));
        EXPECT_TRUE(quitsWithZero());
    }
}

TEST_F(InstalledEditorTest, HelpVersionABadOptionAndNoDisplay) {
    const Finished help = runProgram({editor(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.find("usage: pixmint [FILE]\n"), 0u) << help.output;
    EXPECT_EQ(help.errors, "");

    const Finished version = runProgram({editor(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "pixmint " PIXMINT_VERSION "\n");

    const Finished bad = runProgram({editor(), "--colour"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.output, "");
    EXPECT_EQ(bad.errors.find("pixmint: unknown option '--colour'\nusage: pixmint [FILE]\n"), 0u)
        << bad.errors;

    const Finished nowhere =
        runProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", editor()});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_EQ(nowhere.errors.find("pixmint: cannot open the display"), 0u) << nowhere.errors;
}

// The Debian package, made by CPack from the build, unpacked where no installation has ever been.
TEST_F(InstalledEditorTest, ThePackageUnpackedAnywhereStartsAndNamesItsLibraries) {
    const fs::path packages = directory.path() / "packages";
    ASSERT_EQ(RunCommandLine(
                  {"cpack", "-G", "DEB", "--config",
                   std::string(PIXMINT_BUILD_DIR) + "/CPackConfig.cmake", "-B", packages.string()},
                  {}),
              0);
    std::string architecture = runProgram({"dpkg", "--print-architecture"}).output;
    if (!architecture.empty()) architecture.pop_back();
    const fs::path package = packages / ("pixmint_" PIXMINT_VERSION "_" + architecture + ".deb");
    ASSERT_TRUE(fs::exists(package)) << package;

    const auto field = [&](const std::string& name) {
        return runProgram({"dpkg-deb", "-f", package.string(), name}).output;
    };
    EXPECT_EQ(field("Package"), "pixmint\n");
    EXPECT_EQ(field("Version"), PIXMINT_VERSION "\n");
    EXPECT_EQ(field("Architecture"), architecture + "\n");
    EXPECT_EQ(field("Section"), "graphics\n");
    const std::string depends = field("Depends");
    for (const char* library : {"libsdl2-2.0-0 ", "libpng16-16 ", "libc6 "}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    // As make deb checks it: every tag shown, and none, not even the informational ones that
    // tell of a program built without Debian's hardening or stripped less than Debian strips.
    const Finished lintian = runProgram({"lintian", "--pedantic", "--display-info", "--fail-on",
                                         "error,warning,info,pedantic", package.string()});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output << lintian.errors;
    EXPECT_EQ(lintian.output, "");

    const fs::path root = directory.path() / "unpacked";
    ASSERT_EQ(RunCommandLine({"dpkg-deb", "-x", package.string(), root.string()}, {}), 0);
    start({(root / "usr" / "bin" / "pixmint").string()});
    EXPECT_TRUE(editingScreenShown("package-first-screen"));
    EXPECT_TRUE(quitsWithZero());
}

}  // namespace
