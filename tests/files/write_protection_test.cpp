#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/system/errors.h"
#include "platform/system/files.h"
#include "tests/support/editor/editor_scenario.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

// Runs the check as the user nobody in a child process, since root may write any file; gives the
// child's exit code, or nullopt when the switch of user is refused.
std::optional<int> asNobody(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(77);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
    return WEXITSTATUS(status);
}

bool refused(const std::function<void()>& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return error.number() == error_number::permissionDenied;
    }
    return false;
}

// A directory that lets the file be replaced by a rename does not make a write-protected file
// writable: whole-file replacement refuses it, as a plain write would.
TEST(WriteProtection, WriteProtectedFileIsNotReplacedThoughItsDirectoryIsWritable) {
    TempDirectory directory;
    writeFile("SHIP.SPR", {1, 2, 3});
    for (const char* name : {".", "SHIP.SPR"}) ASSERT_EQ(::chown(name, nobody, nobody), 0) << name;
    fs::permissions("SHIP.SPR", fs::perms(0444));
    const auto result = asNobody([] {
        const std::vector<std::uint8_t> bytes = {7};
        return refused([&] { ReplaceFileContents("SHIP.SPR", bytes); });
    });
    if (!result) GTEST_SKIP() << "cannot run a child process as the user nobody here";
    EXPECT_EQ(*result, 0) << "the replacement refused with permission denied";
    EXPECT_EQ(readFile("SHIP.SPR"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::status("SHIP.SPR").permissions(), fs::perms(0444));
}

}  // namespace
