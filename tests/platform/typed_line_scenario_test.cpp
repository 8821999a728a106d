#include <gtest/gtest.h>

#include <string>

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/machine_test.h"

namespace {

using TypedLineScenario = MachineTest;

// A user types a name at a prompt on the text screen, corrects a slip with Backspace, and the
// program writes the line back below the prompt.
TEST_F(TypedLineScenario, ALineTypedAtThePromptIsWrittenBack) {
    ScriptedHost host;
    host.type("SPACE SHIPP\b").enter();

    host.run([] {
        SetDisplayMode(DisplayMode::text);
        const std::string name = InputLine("FILE NAME", true);
        PrintText("SAVING " + name, true);
        PrintText("DONE", false);
    });

    EXPECT_FALSE(host.ranOut());
    EXPECT_EQ(TextRow(1), "FILE NAME? SPACE SHIP");
    EXPECT_EQ(TextRow(2), "SAVING SPACE SHIP");
    EXPECT_EQ(TextRow(3), "DONE");
    EXPECT_EQ(machine.cursor.row, 3);
    EXPECT_EQ(machine.cursor.column, 5);
    EXPECT_EQ(VisibleTextRows(), "FILE NAME? SPACE SHIP\nSAVING SPACE SHIP\nDONE\n");
}

}  // namespace
