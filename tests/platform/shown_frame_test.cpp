/*
 * Checks how a ShownFrame tells a changed screen from a mere move of the host's pointer. Both
 * outdated() and take() judge against the frame taken last, so the order of calls matters.
 */
#include "platform/hosting/shown_frame.h"

#include <gtest/gtest.h>

#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/support/machine_test.h"

namespace {

using ShownFrameTest = MachineTest;

TEST_F(ShownFrameTest, AFrameAfterOnlyTheHostsPointerMovesNeedNotCompareTheScreen) {
    ShownFrame shown;
    shown.take(true);
    EXPECT_FALSE(shown.outdated(true));
    EXPECT_TRUE(shown.outdated(false)) << "the cursor's blink is a change";

    shown.movePointer({10, 20});
    EXPECT_EQ(machine.mouse.x, 10);
    EXPECT_EQ(machine.mouse.y, 20);
    EXPECT_TRUE(shown.outdated(true));
    EXPECT_FALSE(shown.take(true)) << "only the pointer moved";

    shown.movePointer({10, 20});
    EXPECT_FALSE(shown.outdated(true)) << "a move to where the pointer is changes nothing";

    // Both changes fall between two takes, so the pixel decides: the pointer's move alone gave
    // false above.
    shown.movePointer({11, 20});
    SetPixel(0, 0, 9);
    EXPECT_TRUE(shown.take(true)) << "the program drew as well";
    EXPECT_FALSE(shown.outdated(true));
}

}  // namespace
