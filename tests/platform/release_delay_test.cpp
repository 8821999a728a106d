/*
 * Checks that ReleaseDelay holds back the release of a key until its press has lasted a shortest
 * time, here 14 ms. A caller reports pressed(), asks releaseNow() when the key comes up, and on
 * false collects the release later through nextDue() and takeDue().
 */
#include "platform/release_delay.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = ReleaseDelay::Clock;

class ReleaseDelayTest : public ::testing::Test {
  protected:
    // Read once; the tests add offsets to it, so nothing waits on the real clock.
    const Clock::time_point start = Clock::now();
    ReleaseDelay delay{14ms};
};

TEST_F(ReleaseDelayTest, QuickTapIsHeldBackUntilItsPressHasLastedTheShortestTime) {
    delay.pressed(1, start);
    EXPECT_FALSE(delay.releaseNow(1, start + 1ms));
    EXPECT_EQ(delay.nextDue(), start + 14ms);
    EXPECT_TRUE(delay.takeDue(start + 13ms).empty());
    // The limit itself counts as due, and taking the release out leaves nothing pending.
    EXPECT_EQ(delay.takeDue(start + 14ms), std::vector<int>{1});
    EXPECT_FALSE(delay.nextDue());
}

TEST_F(ReleaseDelayTest, LongPressIsReleasedAtOnce) {
    delay.pressed(72, start);
    EXPECT_TRUE(delay.releaseNow(72, start + 14ms));
    EXPECT_FALSE(delay.nextDue());
    // A release without a press seen (the key was down before the window had focus).
    EXPECT_TRUE(delay.releaseNow(80, start));
}

TEST_F(ReleaseDelayTest, PressAgainDropsTheHeldRelease) {
    delay.pressed(1, start);
    EXPECT_FALSE(delay.releaseNow(1, start + 1ms));
    delay.pressed(1, start + 2ms);
    EXPECT_FALSE(delay.nextDue());
    EXPECT_FALSE(delay.releaseNow(1, start + 3ms));
    // Counted from the second press: 2 + 14 = 16.
    EXPECT_EQ(delay.nextDue(), start + 16ms);
}

// The order follows the presses, not the releases: key 2 comes up last but is due first.
TEST_F(ReleaseDelayTest, HeldReleasesComeOutInTheOrderTheyFallDue) {
    delay.pressed(1, start + 5ms);
    delay.pressed(2, start);
    EXPECT_FALSE(delay.releaseNow(1, start + 6ms));  // due at 19
    EXPECT_FALSE(delay.releaseNow(2, start + 7ms));  // due at 14
    EXPECT_EQ(delay.nextDue(), start + 14ms);
    EXPECT_EQ(delay.takeDue(start + 15ms), std::vector<int>{2});
    EXPECT_EQ(delay.takeDue(start + 30ms), std::vector<int>{1});
}

}  // namespace
