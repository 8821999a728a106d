#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text at a cursor, on the 80 × 25 text screen or on a grid of 40 × 25 cells of 8 × 8 pixels laid
// over the graphics screen (row r, column c at pixel (8(c − 1), 8(r − 1))). Rows and columns
// count from 1. Text that runs past the last row scrolls the screen up by one row.

// Clears the whole screen of the current mode (graphics: every pixel colour 0) and puts the
// cursor at row 1, column 1.
void ClearDisplay();

// Moves the cursor and shows or hides it; a part left out stays as it is.
void SetTextCursor(std::optional<int> row, std::optional<int> column,
                   std::optional<bool> shown = std::nullopt);

// Writes each byte at the cursor and moves it on, to the next row at the end of a row; with a
// line break the cursor then goes to the start of the next row.
void PrintText(std::string_view text, bool lineBreak);

// A blank or a minus sign, the digits and one trailing blank: 5 prints as " 5 ", −3 as "-3 ".
void PrintNumber(int value);
std::string NumberForm(int value);

// Writes the prompt (and "? " when asked for), echoes the keys typed until Enter, with
// Backspace taking back the last character, and moves the cursor to the next row. Esc gives the
// empty answer: the typed characters go from the screen and the cursor moves to the next row.
std::string InputLine(std::string_view prompt, bool questionMark);

// As InputLine, and asks again until the text is a whole number from −32768 to 32767. Esc, or
// Enter on a line of nothing but blanks, leaves the prompt without a number.
std::optional<int> InputNumber(std::string_view prompt, bool questionMark);

// The text screen's rows that hold anything but blanks, without their trailing blanks, as a
// console would leave them visible when the program ends.
std::string VisibleTextRows();
