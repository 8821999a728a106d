// Which folders may hold the program's private state: the folder and the way to it as ssh's
// StrictModes would trust them, each case built in a scratch folder. The cases of folders and
// links of another user are made by root (chown), and skipped without it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/system/state_directory.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Mode and owner go to the last folder of the path; parents that had to be created keep the
// defaults. A case that cares about a parent therefore makes it in a call of its own. A failed
// assertion leaves this helper but not the test that called it.
void makeFolder(const fs::path& path, mode_t mode, uid_t owner = ::geteuid()) {
    fs::create_directories(path);
    // Set afterwards because the umask would strip bits from the mode at creation.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
}

void makeLink(const fs::path& target, const fs::path& link, uid_t owner = ::geteuid()) {
    fs::create_symlink(target, link);
    // lchown changes the link itself, where chown would follow it and change the target.
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

TEST(PrivateFolder, IsTheUsersAloneAndReachedOnlyThroughTheUsersOrRootsFolders) {
    TempDirectory scratch;
    const fs::path top = scratch.path();  // the user's own, 0700, in the sticky /tmp
    const uid_t other = nobodyUser;
    // Cases are built by make just before they are checked, each under its own letter, so they do
    // not disturb one another and one that is skipped leaves nothing behind. No problem means the
    // folder is accepted.
    const struct {
        const char* what;
        std::function<void()> make;
        std::string folder;                  // under top
        std::optional<std::string> problem;  // with top/ in front
        bool needsRoot = false;
    } cases[] = {
        {"the user's own folder", [&] { makeFolder(top / "a/pixmint", 0700); }, "a/pixmint",
         std::nullopt},
        {"readable by others, written by none", [&] { makeFolder(top / "b/pixmint", 0755); },
         "b/pixmint", std::nullopt},
        {"not made yet", [&] { makeFolder(top / "c", 0700); }, "c/state/pixmint", std::nullopt},
        {"written by the group", [&] { makeFolder(top / "d/pixmint", 0770); }, "d/pixmint",
         "d/pixmint may be written by others (mode 0770)."},
        {"written by anybody", [&] { makeFolder(top / "e/pixmint", 0777); }, "e/pixmint",
         "e/pixmint may be written by others (mode 0777)."},
        {"written by anybody, sticky", [&] { makeFolder(top / "f/pixmint", 01777); }, "f/pixmint",
         "f/pixmint may be written by others (mode 1777)."},
        {"in a folder anybody may write",
         [&] {
             // The parent comes first with its open mode; the second call finds it there and
             // leaves it alone. The folder itself is private, yet the answer names the parent,
             // through which others could replace it.
             makeFolder(top / "g", 0777);
             makeFolder(top / "g/pixmint", 0700);
         },
         "g/pixmint", "g may be written by others (mode 0777)."},
        {"in a sticky folder anybody may write",
         [&] {
             // The sticky bit keeps others from renaming or removing entries they do not own, so
             // an open parent is accepted. On the folder itself, as in case f, it does not help,
             // because others could still add files.
             makeFolder(top / "h", 01777);
             makeFolder(top / "h/pixmint", 0700);
         },
         "h/pixmint", std::nullopt},
        {"a file in its place",
         [&] {
             makeFolder(top / "i", 0700);
             std::ofstream(top / "i/pixmint") << "x";
         },
         "i/pixmint", "i/pixmint is not a folder."},
        {"the user's link to the user's folder",
         [&] {
             makeFolder(top / "j/real", 0700);
             // A relative target is resolved from the link's own folder, so this leads to j/real.
             makeLink("real", top / "j/pixmint");
         },
         "j/pixmint", std::nullopt},
        {"the user's link to a folder anybody may write",
         [&] {
             // The link is followed and its target judged by the same rules, so the answer names
             // k/open and not k/pixmint.
             makeFolder(top / "k/open", 0777);
             makeLink(top / "k/open", top / "k/pixmint");
         },
         "k/pixmint", "k/open may be written by others (mode 0777)."},
        {"a way up and back", [&] { makeFolder(top / "l/x/pixmint", 0700); }, "l/x/../x/pixmint",
         std::nullopt},
        {"another user's folder", [&] { makeFolder(top / "m/pixmint", 0700, other); }, "m/pixmint",
         "m/pixmint belongs to another user (65534).", true},
        {"in another user's folder",
         [&] {
             // Mode 0755 keeps others from writing, so the owner alone is the reason to refuse: he
             // could change the mode or swap what is inside.
             makeFolder(top / "n", 0755, other);
             makeFolder(top / "n/pixmint", 0700);
         },
         "n/pixmint", "n belongs to another user (65534).", true},
        {"another user's link to the user's folder",
         [&] {
             makeFolder(top / "o/real", 0700);
             // Making o/real has already created o with default rights; this second call opens it
             // up. With a sticky parent and a private target, the owner of the link is the one
             // thing left to object to.
             makeFolder(top / "o", 01777);
             makeLink(top / "o/real", top / "o/pixmint", other);
         },
         "o/pixmint", "o/pixmint is a link of another user (65534).", true},
        {"another user's folder in a sticky shared one",
         [&] {
             makeFolder(top / "p", 01777);
             // Wrong in two ways, open to others and owned by another. The expected answer shows
             // that the owner is reported first.
             makeFolder(top / "p/pixmint", 0777, other);
         },
         "p/pixmint", "p/pixmint belongs to another user (65534).", true},
        {"root's link",
         [&] {
             makeFolder(top / "q/real", 0700);
             // Owner 0 is root, whose links are accepted like the user's own.
             makeLink(top / "q/real", top / "q/pixmint", 0);
         },
         "q/pixmint", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked before make, because chown to another user would fail without root.
        if (c.needsRoot && !canSwitchUsers()) continue;
        c.make();
        const std::optional<std::string> problem = PrivateFolderProblem((top / c.folder).string());
        if (c.problem) {
            // The expected texts start with a path below top, so putting top in front gives the
            // full message.
            EXPECT_EQ(problem, top.string() + "/" + *c.problem);
        } else {
            EXPECT_EQ(problem, std::nullopt);
        }
    }
    // A relative path is refused for its form; nothing has to exist for this check.
    EXPECT_EQ(PrivateFolderProblem("relative/pixmint"),
              "relative/pixmint is not an absolute path.");
    // Placed last because it leaves the test: the cases that need no root have run by then.
    if (!canSwitchUsers()) GTEST_SKIP() << "the cases of another user need root to be made";
}

}  // namespace
