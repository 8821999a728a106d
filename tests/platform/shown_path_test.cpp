/*
 * Checks that the host's own folders are cut from what a user reads, by ShownPath for a single
 * path and by WithoutInternalPaths inside a longer message. Both follow the list last given to
 * SetInternalPathBeginnings.
 */
#include "platform/system/shown_path.h"

#include <gtest/gtest.h>

namespace {

class ShownPathTest : public testing::Test {
  protected:
    // The list outlives a test, so it is emptied here; the test without beginnings would otherwise
    // depend on the order of the tests.
    void TearDown() override { SetInternalPathBeginnings({}); }
};

TEST_F(ShownPathTest, WithoutBeginningsOfTheHostPathsAreShownAsTheyAre) {
    EXPECT_EQ(ShownPath("/usr/share/pixmint/MAIN.PAL"), "/usr/share/pixmint/MAIN.PAL");
    EXPECT_EQ(WithoutInternalPaths("cannot open /home/u/SHIP.SPR"), "cannot open /home/u/SHIP.SPR");
}

TEST_F(ShownPathTest, TheHostsOwnBeginningsAreLeftOutWhereverTheyStand) {
    SetInternalPathBeginnings({"/pixmint/files/", "/pixmint/state/pixmint/", "/data/"});
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/data/MAIN.PAL", "MAIN.PAL"},
        {"/pixmint/files/SHIP.SPR", "SHIP.SPR"},
        {"/pixmint/state/pixmint/files-0123.recovery", "files-0123.recovery"},
        {"SHIP.SPR", "SHIP.SPR"},
        {"/other/data/MAIN.PAL", "/other/data/MAIN.PAL"},  // only at the beginning
        {"/pixmint/files", ""},                            // the host's folder itself
    };
    for (const Case& c : cases) EXPECT_EQ(ShownPath(c.path), c.shown) << c.path;
    // Two paths in one message are both cut, and the words and the colon around them stay.
    EXPECT_EQ(WithoutInternalPaths("cannot rename /pixmint/files/.a to /pixmint/files/B.SPR: full"),
              "cannot rename .a to B.SPR: full");
}

}  // namespace
