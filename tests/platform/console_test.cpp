/*
 * Checks printing, cursor movement, clearing and keyboard input by comparing what the calls leave
 * in the global machine. Output tests print and then read the rows or pixels back. Input tests
 * first queue keys in a ScriptedHost and then run the input call through its evaluate, which gives
 * an empty result when the keys run out before the call returns. Rows and columns count from 1 in
 * both display modes.
 */
#include "platform/machine/console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/machine/graphics.h"
#include "platform/scripted/scripted_host.h"
#include "tests/support/machine_test.h"

namespace {

class ConsoleTest : public MachineTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, so the text mode chosen below is what the test starts with.
        MachineTest::SetUp();
        SetDisplayMode(DisplayMode::text);
    }

    static void expectCursorAt(int row, int column) {
        EXPECT_EQ(machine.cursor.row, row);
        EXPECT_EQ(machine.cursor.column, column);
    }
};

TEST_F(ConsoleTest, PrintTextWritesAtTheCursorAndMovesItOn) {
    // Column 10 leaves nine blanks before the text, and five letters take the cursor to column 15.
    // The second argument of PrintText ends the line, which moves the cursor to column 1 of the
    // next row.
    SetTextCursor(3, 10);
    PrintText("HELLO", false);
    EXPECT_EQ(TextRow(3), std::string(9, ' ') + "HELLO");
    expectCursorAt(3, 15);
    PrintText("!", true);
    EXPECT_EQ(TextRow(3), std::string(9, ' ') + "HELLO!");
    expectCursorAt(4, 1);
}

TEST_F(ConsoleTest, TextPastTheLastColumnGoesOnAtTheStartOfTheNextRow) {
    // The 80 letters fill row 1 exactly, so the other three land in columns 1 to 3 of row 2.
    PrintText(std::string(80, 'a') + "bcd", false);
    EXPECT_EQ(TextRow(1), std::string(80, 'a'));
    EXPECT_EQ(TextRow(2), "bcd");
    expectCursorAt(2, 4);
}

TEST_F(ConsoleTest, TextPastTheLastRowScrollsTheScreenUp) {
    for (int i = 1; i <= 26; ++i) PrintText("LINE " + std::to_string(i), true);
    EXPECT_EQ(TextRow(1), "LINE 3");
    EXPECT_EQ(TextRow(24), "LINE 26");
    EXPECT_EQ(TextRow(25), "");
    expectCursorAt(25, 1);
}

TEST_F(ConsoleTest, SetTextCursorChangesOnlyWhatItIsGiven) {
    SetTextCursor(4, 6, true);
    // An empty row keeps row 4, and leaving out the third argument keeps the cursor shown.
    SetTextCursor(std::nullopt, 9);
    expectCursorAt(4, 9);
    EXPECT_TRUE(machine.cursor.shown);
    SetTextCursor(7, std::nullopt, false);
    expectCursorAt(7, 9);
    EXPECT_FALSE(machine.cursor.shown);
}

TEST_F(ConsoleTest, ClearDisplayBlanksTheScreenAndHomesTheCursor) {
    PrintText("SOMETHING", true);
    ClearDisplay();
    EXPECT_EQ(machine.textScreen, blankTextScreen());
    expectCursorAt(1, 1);
}

struct NumberCase {
    int value;
    const char* printed;
};

// GoogleTest finds this overload by the argument's type and shows the value instead of the raw
// bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.value;
}

class PrintNumberForms : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(PrintNumberForms, WritesSignPlaceDigitsAndOneBlank) {
    // The brackets make the trailing blank visible, because TextRow gives a row without the blanks
    // at its end.
    PrintText("[", false);
    PrintNumber(GetParam().value);
    PrintText("]", false);
    EXPECT_EQ(TextRow(1), std::string("[") + GetParam().printed + "]");
}

// A number that is not negative gets a blank where the minus sign would stand. The two longest
// cases are the ends of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Cases, PrintNumberForms,
                         ::testing::Values(NumberCase{148, " 148 "}, NumberCase{-3, "-3 "},
                                           NumberCase{0, " 0 "}, NumberCase{5, " 5 "},
                                           NumberCase{-32768, "-32768 "},
                                           NumberCase{32767, " 32767 "}));

TEST_F(ConsoleTest, InputLineEchoesAfterThePromptAndItsQuestionMark) {
    ScriptedHost host;
    host.type("SHIP\r");
    // With true, a question mark and a blank follow the prompt; Enter then moves the cursor to the
    // next row.
    EXPECT_EQ(host.evaluate([] { return InputLine("NAME", true); }), "SHIP");
    EXPECT_EQ(TextRow(1), "NAME? SHIP");
    expectCursorAt(2, 1);
}

TEST_F(ConsoleTest, InputLineWithoutQuestionMarkWritesThePromptAlone) {
    ScriptedHost host;
    host.type("7\r");
    EXPECT_EQ(host.evaluate([] { return InputLine("COLOUR: ", false); }), "7");
    EXPECT_EQ(TextRow(1), "COLOUR: 7");
}

TEST_F(ConsoleTest, BackspaceTakesBackTheLastCharacterOnScreenAndInTheLine) {
    ScriptedHost host;
    // The backspace removes the X, so SHX becomes SH before IP is added.
    host.type("SHX\bIP\r");
    EXPECT_EQ(host.evaluate([] { return InputLine("NAME", true); }), "SHIP");
    EXPECT_EQ(TextRow(1), "NAME? SHIP");
}

TEST_F(ConsoleTest, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
    ScriptedHost host;
    host.type("\b\bA\r");
    EXPECT_EQ(host.evaluate([] { return InputLine("NAME", true); }), "A");
    EXPECT_EQ(TextRow(1), "NAME? A");
}

TEST_F(ConsoleTest, KeysWithoutACharacterAreIgnoredByInputLine) {
    ScriptedHost host;
    // The arrow key arrives between the two letters and must add nothing to the line.
    host.type("A").arrow(72).type("B\r");
    EXPECT_EQ(host.evaluate([] { return InputLine("", false); }), "AB");
}

TEST_F(ConsoleTest, InputLineGoesOnWaitingUntilEnter) {
    ScriptedHost host;
    // Without a closing Enter the keys run out while the call still waits, so the result is empty
    // and not the string ABC.
    host.type("ABC");
    EXPECT_EQ(host.evaluate([] { return InputLine("NAME", true); }), std::nullopt);
    EXPECT_TRUE(host.ranOut());
}

TEST_F(ConsoleTest, InputNumberAsksAgainUntilTheTextIsA16BitWholeNumber) {
    ScriptedHost host;
    // The first four answers fail for a letter, a value one too high, a fraction and a double
    // sign. Each takes two rows, the answer and the message, so the fifth answer stands on row 9.
    host.type("12X\r").type("32768\r").type("1.5\r").type("+-5\r").type("-32768\r");
    EXPECT_EQ(host.evaluate([] { return InputNumber("SIZE", true); }), -32768);
    EXPECT_EQ(TextRow(1), "SIZE? 12X");
    EXPECT_EQ(TextRow(2), "Redo from start");
    EXPECT_EQ(TextRow(3), "SIZE? 32768");
    EXPECT_EQ(TextRow(4), "Redo from start");
    EXPECT_EQ(TextRow(5), "SIZE? 1.5");
    EXPECT_EQ(TextRow(6), "Redo from start");
    EXPECT_EQ(TextRow(7), "SIZE? +-5");
    EXPECT_EQ(TextRow(8), "Redo from start");
    EXPECT_EQ(TextRow(9), "SIZE? -32768");
    expectCursorAt(10, 1);
}

TEST_F(ConsoleTest, InputNumberIsLeftByEscOrAnEmptyAnswer) {
    // The cases are an empty line, blanks only, Esc after digits, Esc at once, and Esc in the
    // second try after a refused answer.
    for (const char* typed : {"\r", "   \r", "12\x1b", "\x1b", "1.5\rab\x1b"}) {
        ResetMachine();
        ScriptedHost host;
        host.type(typed);
        const auto result = host.evaluate([] { return InputNumber("N", false); });
        // There are two layers of optional: the outer one is empty if the keys ran out, the inner
        // one if the user left the prompt without a number. The outer one must be checked before
        // it is dereferenced.
        ASSERT_TRUE(result.has_value()) << "the prompt did not end after " << typed;
        EXPECT_EQ(*result, std::nullopt) << typed;
        EXPECT_EQ(machine.cursor.column, 1) << "the cursor on a new line after " << typed;
    }
}

struct NumberText {
    const char* typed;
    int value;
};

void PrintTo(const NumberText& c, std::ostream* out) {
    *out << '"' << c.typed << '"';
}

class InputNumberAccepts : public ConsoleTest, public ::testing::WithParamInterface<NumberText> {};

TEST_P(InputNumberAccepts, TheWholeNumber) {
    ScriptedHost host;
    host.type(std::string(GetParam().typed) + "\r");
    EXPECT_EQ(host.evaluate([] { return InputNumber("N", false); }), GetParam().value);
    EXPECT_EQ(TextRow(2), "");  // asked once
}

// Blanks around the number and a leading plus sign are accepted.
INSTANTIATE_TEST_SUITE_P(Cases, InputNumberAccepts,
                         ::testing::Values(NumberText{"0", 0}, NumberText{"32767", 32767},
                                           NumberText{"-1", -1}, NumberText{" 42 ", 42},
                                           NumberText{"+8", 8}));

using GraphicsConsoleTest = GraphicsTest;

TEST_F(GraphicsConsoleTest, TheGridIs40By25CellsOf8By8Pixels) {
    FillRect(0, 0, 320, 200, 9);
    SetTextCursor(2, 3);
    PrintText("A", false);
    EXPECT_EQ(machine.cursor.column, 4);
    // The cell of row 2, column 3 is pixels 16 to 23 across and 8 to 15 down; the character is
    // drawn over its own background there and nowhere else.
    EXPECT_EQ(PixelsOfColour(9).size(), 64000u - 64u);
    for (int y = 8; y < 16; ++y) {
        for (int x = 16; x < 24; ++x) EXPECT_NE(GetPixel(x, y), 9) << x << "," << y;
    }
    // The cursor stands at column 4, so 37 letters fill columns 4 to 40 and the cursor wraps at
    // once, without waiting for another character.
    PrintText(std::string(37, 'B'), false);
    EXPECT_EQ(machine.cursor.row, 3);
    EXPECT_EQ(machine.cursor.column, 1);
}

TEST_F(GraphicsConsoleTest, ClearDisplaySetsEveryPixelTo0) {
    FillRect(0, 0, 320, 200, 9);
    // The cursor is moved away first, so that its return to row 1, column 1 can be seen.
    SetTextCursor(5, 5);
    ClearDisplay();
    EXPECT_EQ(PixelsOfColour(0).size(), 64000u);
    EXPECT_EQ(machine.cursor.row, 1);
    EXPECT_EQ(machine.cursor.column, 1);
}

TEST_F(GraphicsConsoleTest, InputLineEchoesOnTheGraphicsScreen) {
    FillRect(0, 0, 320, 200, 9);
    ScriptedHost host;
    host.type("AB\r");
    EXPECT_EQ(host.evaluate([] { return InputLine("", false); }), "AB");
    // Only the cells of the two typed letters differ from the fill, so neither Enter nor the
    // waiting for keys leaves a mark elsewhere.
    EXPECT_EQ(PixelsOfColour(9).size(), 64000u - 2u * 64u);
    EXPECT_TRUE(AreaIs(16, 0, 319, 7, 9));
}

TEST_F(ConsoleTest, VisibleTextRowsGivesTheRowsThatHoldAnything) {
    // Blanks at the end of a row are cut, and the empty second row gives no line at all.
    PrintText("FIRST  ", true);
    PrintText("", true);
    PrintText("THIRD", true);
    EXPECT_EQ(VisibleTextRows(), "FIRST\nTHIRD\n");
}

}  // namespace
