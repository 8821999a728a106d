/*
 * Checks how the emulated pointer follows the user's when the program can move it too. While the
 * two are together, a move puts the emulated pointer on the pixel under the user's; once
 * programMoved has parted them, it is shifted by the difference between the user's successive
 * places and kept on the screen. The caller holds the emulated place and passes it to each call of
 * moved, so the BrowserPointer must remember the user's last place.
 */
#include "platform/web/browser_pointer.h"

#include <gtest/gtest.h>

// Prints as (x, y) in test failures.
static void PrintTo(const ScreenPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

// The emulated pointer's place after each of a run of the user's moves.
std::vector<ScreenPoint> follow(BrowserPointer& pointer, ScreenPoint emulated,
                                const std::vector<ScreenPoint>& moves) {
    std::vector<ScreenPoint> places;
    for (const ScreenPoint under : moves) {
        // The result goes back in as the next emulated place, as moved expects of its caller.
        emulated = pointer.moved(under, emulated);
        places.push_back(emulated);
    }
    return places;
}

TEST(BrowserPointerTest, UntilTheProgramMovesItTheEmulatedPointerIsThePixelUnderTheUsers) {
    BrowserPointer pointer;
    // The place passed in, (160, 100), has no influence while the pointers are together.
    EXPECT_EQ(pointer.moved({10, 20}, {160, 100}), (ScreenPoint{10, 20}));
    EXPECT_EQ(pointer.moved({319, 199}, {10, 20}), (ScreenPoint{319, 199}));
    EXPECT_TRUE(pointer.together());
}

TEST(BrowserPointerTest, AfterTheProgramMovedItTheEmulatedPointerFollowsTheMotionAlone) {
    BrowserPointer pointer;
    pointer.moved({90, 50}, {0, 0});
    pointer.programMoved({96, 50});  // a cursor key stepped it one cell to the right
    EXPECT_FALSE(pointer.together());
    // The user's steps from (90, 50) are +1 column, +2 rows, then -6 columns and -12 rows; added
    // to (96, 50) they give the three places.
    EXPECT_EQ(follow(pointer, {96, 50}, {{91, 50}, {91, 52}, {85, 40}}),
              (std::vector<ScreenPoint>{{97, 50}, {97, 52}, {91, 40}}));
}

TEST(BrowserPointerTest, AtAnEdgeTheEmulatedPointerStopsAndComesBackAtOnce) {
    BrowserPointer pointer;
    pointer.moved({300, 50}, {0, 0});
    pointer.programMoved({316, 50});
    // The first step of +10 would reach column 326 and stops at 319. The next, -5, counts from 319
    // and gives 314, so the overshoot is not saved up.
    EXPECT_EQ(follow(pointer, {316, 50}, {{310, 50}, {305, 50}}),
              (std::vector<ScreenPoint>{{319, 50}, {314, 50}}));
}

TEST(BrowserPointerTest, TheTwoPointersBecomeOneWhereTheyMeet) {
    BrowserPointer pointer;
    pointer.moved({20, 50}, {0, 0});
    pointer.programMoved({5, 50});
    // Pushed against the left edge, both end on column 0; from there on the emulated pointer is
    // the user's again.
    EXPECT_EQ(follow(pointer, {5, 50}, {{0, 50}, {0, 60}, {40, 70}}),
              (std::vector<ScreenPoint>{{0, 50}, {0, 60}, {40, 70}}));
    // The places alone would not show the meeting, since motion from a shared pixel gives the same
    // results.
    EXPECT_TRUE(pointer.together());
}

TEST(BrowserPointerTest, LeavingThePageBringsThemTogetherAtTheEdgeItLeftBy) {
    BrowserPointer pointer;
    pointer.moved({300, 80}, {0, 0});
    pointer.programMoved({306, 80});
    // The last motion, +19 columns and +2 rows, is applied first: 306 + 19 is cut to 319, and the
    // row becomes 82.
    EXPECT_EQ(pointer.left({319, 82}), (ScreenPoint{319, 82}));
    EXPECT_TRUE(pointer.together());
    EXPECT_EQ(pointer.moved({250, 90}, {319, 82}), (ScreenPoint{250, 90}));
}

TEST(BrowserPointerTest, ProgramMovesThatCannotThrowItBackLeaveThemTogether) {
    // With no place of the user's known there is no distance to keep, so the program's move parts
    // nothing.
    BrowserPointer unseen;  // the user's pointer has not been over the page
    unseen.programMoved({160, 100});
    EXPECT_TRUE(unseen.together());
    EXPECT_EQ(unseen.moved({3, 4}, {160, 100}), (ScreenPoint{3, 4}));

    BrowserPointer onTheSpot;
    onTheSpot.moved({40, 40}, {0, 0});
    onTheSpot.programMoved({40, 40});
    EXPECT_TRUE(onTheSpot.together());
}

TEST(BrowserPointerTest, AResetPutsTheEmulatedPointerUnderTheUsersOrWhereItSaysWhenThatIsAway) {
    BrowserPointer pointer;
    pointer.moved({40, 150}, {0, 0});
    pointer.programMoved({46, 150});
    EXPECT_EQ(pointer.reset({160, 100}), (ScreenPoint{40, 150}));
    EXPECT_TRUE(pointer.together());
    EXPECT_EQ(pointer.moved({42, 151}, {40, 150}), (ScreenPoint{42, 151}));

    BrowserPointer away;
    away.moved({300, 80}, {0, 0});
    away.left({319, 80});
    // After left there is no user's place to return to, so the argument is used.
    EXPECT_EQ(away.reset({160, 100}), (ScreenPoint{160, 100}));
    EXPECT_EQ(away.moved({3, 4}, {160, 100}), (ScreenPoint{3, 4}));
}

TEST(BrowserPointerTest, ANewPlacementOfTheScreenDoesNotMoveTheEmulatedPointer) {
    BrowserPointer pointer;
    pointer.moved({100, 100}, {0, 0});
    pointer.programMoved({110, 100});
    pointer.forgetLast();
    // The first move after forgetLast only sets a new starting point. Without it, the jump from
    // (100, 100) to (150, 120) would count as motion and carry the pointer to (160, 120).
    EXPECT_EQ(follow(pointer, {110, 100}, {{150, 120}, {151, 120}}),
              (std::vector<ScreenPoint>{{110, 100}, {111, 100}}));
}

}  // namespace
