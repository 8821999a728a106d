/*
 * Writes text at the machine's cursor in either display mode and reads typed lines back from the
 * key buffer. Printed text and echoed keys both pass through putCharacter, which draws a cell,
 * advances the cursor and wraps or scrolls, so they move alike. Line input takes keys one at a
 * time until Enter or Esc; number input parses such a line and prompts again when it is no number.
 * The functions here keep the 1-based cursor inside the current mode's grid, and the cell
 * arithmetic relies on that without checking.
 */
#include "platform/machine/console.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/machine/console_font.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"

namespace {

constexpr int cellSize = 8;
constexpr std::uint8_t textInk = 15;
constexpr std::uint8_t textPaper = 0;
// Characters typed beyond this length are neither stored nor echoed, so the line and the screen
// stay in step.
constexpr std::size_t longestInput = 255;

int columnsOfMode() {
    return machine.mode == DisplayMode::text ? textColumns : graphicsTextColumns;
}

// Draws one character cell, painting its background as the BIOS does in the graphics mode.
void putCell(int row, int column, std::uint8_t code) {
    if (machine.mode == DisplayMode::text) {
        machine.textScreen[(row - 1) * textColumns + (column - 1)] = code;
    } else {
        const std::uint8_t* glyph = ConsoleGlyphs() + code * cellSize;
        // Row 2, column 3 starts at pixel (16, 8), which is framebuffer byte 8 × 320 + 16 = 2576.
        const int x = (column - 1) * cellSize, y = (row - 1) * cellSize;
        for (int r = 0; r < cellSize; ++r) {
            std::uint8_t* pixel = machine.framebuffer.data() + (y + r) * screenWidth + x;
            for (int k = 0; k < cellSize; ++k)
                pixel[k] = (glyph[r] & (0x80 >> k)) ? textInk : textPaper;
        }
    }
    NoteScreenChange();
}

void scrollUp() {
    if (machine.mode == DisplayMode::text) {
        auto& cells = machine.textScreen;
        // Source and target overlap by all but one row, which memmove allows and memcpy does not.
        std::memmove(cells.data(), cells.data() + textColumns, textColumns * (textRows - 1));
        std::fill(cells.end() - textColumns, cells.end(), ' ');
    } else {
        auto& pixels = machine.framebuffer;
        const int band = cellSize * screenWidth;
        std::memmove(pixels.data(), pixels.data() + band, pixels.size() - band);
        std::fill(pixels.end() - band, pixels.end(), textPaper);
    }
    NoteScreenChange();
}

void newLine() {
    machine.cursor.column = 1;
    if (machine.cursor.row < textRows) {
        ++machine.cursor.row;
    } else {
        // On the last row the cursor stays where it is and the content moves up under it.
        scrollUp();
    }
    NoteScreenChange();
}

void putCharacter(std::uint8_t code) {
    TextCursor& cursor = machine.cursor;
    putCell(cursor.row, cursor.column, code);
    // The wrap comes right after the last column is filled, so a character in the last cell of row
    // 25 scrolls the screen at once.
    if (++cursor.column > columnsOfMode()) newLine();
}

// Takes back the last echoed character: the cursor steps back one cell, which goes blank.
void eraseBackwards() {
    TextCursor& cursor = machine.cursor;
    // From column 1 the step goes to the end of the row above. That also holds after a scroll: the
    // cursor is then at row 25, column 1, and the last character has moved up to the end of row
    // 24.
    if (cursor.column > 1) {
        --cursor.column;
    } else if (cursor.row > 1) {
        --cursor.row;
        cursor.column = columnsOfMode();
    }
    putCell(cursor.row, cursor.column, ' ');
}

// Blanks are trimmed at both ends but not inside: " 42 " gives 42, "4 2" gives nothing.
std::optional<int> parseWholeNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.front() == '+') {
        // from_chars accepts a minus sign but no plus sign, so the plus is taken off by hand.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-5" is no number
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" shows up only as an end
    // short of the text.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < -32768 || value > 32767) return std::nullopt;
    return value;
}

constexpr std::uint8_t escapeCode = 27;

// The typed line up to Enter, or nothing when Esc is pressed instead. Esc takes the typed
// characters back off the screen and ends the line as Enter does, so that the prompt is left as
// an empty answer leaves it.
std::optional<std::string> readTypedLine(std::string_view prompt, bool questionMark) {
    PrintText(prompt, false);
    if (questionMark) PrintText("? ", false);
    std::string line;
    for (;;) {
        const std::string key = GetKey();
        if (key.size() != 1) continue;  // keys without a character do nothing here
        const auto code = static_cast<std::uint8_t>(key[0]);
        if (code == '\r') break;
        if (code == escapeCode) {
            // Every stored character was echoed into exactly one cell, so one step back for each
            // leads to the end of the prompt.
            for (std::size_t i = 0; i < line.size(); ++i) eraseBackwards();
            newLine();
            return std::nullopt;
        }
        if (code == 8) {
            if (!line.empty()) {
                line.pop_back();
                eraseBackwards();
            }
        } else if (code >= 32 && line.size() < longestInput) {
            line.push_back(key[0]);
            putCharacter(code);
        }
    }
    newLine();
    return line;
}

}  // namespace

void ClearDisplay() {
    if (machine.mode == DisplayMode::text) {
        machine.textScreen.fill(' ');
    } else {
        machine.framebuffer.fill(0);
    }
    machine.cursor.row = 1;
    machine.cursor.column = 1;
    NoteScreenChange();
}

void SetTextCursor(std::optional<int> row, std::optional<int> column, std::optional<bool> shown) {
    if (row) machine.cursor.row = std::clamp(*row, 1, textRows);
    // The limit follows the mode: column 60 stays 60 on the text screen and becomes 40 in
    // graphics.
    if (column) machine.cursor.column = std::clamp(*column, 1, columnsOfMode());
    if (shown) machine.cursor.shown = *shown;
    NoteScreenChange();
}

void PrintText(std::string_view text, bool lineBreak) {
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    if (lineBreak) newLine();
}

std::string NumberForm(int value) {
    // Where long is wider than int, negating as long keeps the smallest int from overflowing.
    std::string digits = std::to_string(value < 0 ? -static_cast<long>(value) : value);
    return (value < 0 ? "-" : " ") + digits + " ";
}

void PrintNumber(int value) {
    PrintText(NumberForm(value), false);
}

std::string InputLine(std::string_view prompt, bool questionMark) {
    return readTypedLine(prompt, questionMark).value_or("");
}

std::optional<int> InputNumber(std::string_view prompt, bool questionMark) {
    for (;;) {
        const std::optional<std::string> line = readTypedLine(prompt, questionMark);
        // This must come before the parse, which also gives nothing for a blank line and would
        // cause another prompt.
        if (!line || line->find_first_not_of(' ') == std::string::npos) return std::nullopt;
        if (const auto value = parseWholeNumber(*line)) return *value;
        PrintText("Redo from start", true);
    }
}

std::string VisibleTextRows() {
    std::string out;
    for (int r = 0; r < textRows; ++r) {
        std::string_view rowText(
            reinterpret_cast<const char*>(machine.textScreen.data()) + r * textColumns,
            textColumns);
        const auto last = rowText.find_last_not_of(' ');
        // Blank rows are left out wherever they stand, so filled rows on either side of one come
        // out adjacent.
        if (last == std::string_view::npos) continue;
        out.append(rowText.substr(0, last + 1));
        out.push_back('\n');
    }
    return out;
}
