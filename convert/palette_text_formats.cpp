/*
 * Turns the text of a GIMP or JASC palette into a list of 8-bit colours, and such a list back into
 * text. A parser cuts the text into trimmed lines, checks the header and then takes words off the
 * front of each colour line; the line's index travels along so that an error can name it. The
 * lines are views into the caller's text, which must outlive them. Writing shares nothing with
 * reading.
 */
#include "convert/palette_text_formats.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "convert/conversion_errors.h"
#include "convert/count_words.h"

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (isBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Blank lines are kept as empty entries, so that index + 1 stays the line number an error reports.
// A last line needs no line end, and a final line end adds no entry: "a\nb" and "a\nb\n" both give
// two lines. Empty text gives none, so callers test for that before they look at the first.
std::vector<std::string_view> linesOf(std::string_view text) {
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(trimmed(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Looks at 64 characters at most, enough for either header, so that telling formats apart does not
// split a whole file.
bool firstLineIs(std::string_view text, std::string_view header) {
    const auto lines = linesOf(text.substr(0, 64));
    return !lines.empty() && lines.front() == header;
}

std::string_view nextWord(std::string_view& line) {
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    std::size_t length = 0;
    while (length < line.size() && !isBlank(line[length])) ++length;
    const std::string_view word = line.substr(0, length);
    line.remove_prefix(length);
    return word;
}

// The whole word must be a number: "12a" stops at the "a" and is refused, as are an empty word and
// a value too large for a long. A minus sign is accepted, so callers check the range.
std::optional<long> wholeNumber(std::string_view word) {
    long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

[[noreturn]] void badLine(std::size_t lineIndex, const std::string& what) {
    throw InputError("line " + std::to_string(lineIndex + 1) + ": " + what);
}

// Three numbers 0 to 255 at the start of a line; the rest of the line is left in it.
Rgb8 colourAtStart(std::string_view& line, std::size_t lineIndex) {
    std::uint8_t components[3] = {};
    for (std::uint8_t& component : components) {
        // On a line with too few numbers nextWord returns an empty word, which wholeNumber
        // refuses.
        const auto value = wholeNumber(nextWord(line));
        if (!value || *value < 0 || *value > 255) {
            badLine(lineIndex, "expected red, green and blue, each 0 to 255");
        }
        component = static_cast<std::uint8_t>(*value);
    }
    return {components[0], components[1], components[2]};
}

std::string colourLine(Rgb8 colour) {
    char line[16];
    std::snprintf(line, sizeof line, "%3d %3d %3d", colour.red, colour.green, colour.blue);
    return line;
}

}  // namespace

bool isGimpPalette(std::string_view text) {
    return firstLineIs(text, "GIMP Palette");
}

bool isJascPalette(std::string_view text) {
    return firstLineIs(text, "JASC-PAL");
}

ColourList parseGimpPalette(std::string_view text) {
    const auto lines = linesOf(text);
    if (lines.empty() || lines[0] != "GIMP Palette") badLine(0, "expected \"GIMP Palette\"");
    ColourList colours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.starts_with('#') || line.starts_with("Name:") ||
            line.starts_with("Columns:")) {
            continue;
        }
        colours.push_back(colourAtStart(line, i));
    }
    return colours;
}

ColourList parseJascPalette(std::string_view text) {
    const auto lines = linesOf(text);
    if (lines.empty() || lines[0] != "JASC-PAL") badLine(0, "expected \"JASC-PAL\"");
    if (lines.size() < 2 || lines[1] != "0100") badLine(1, "expected the version \"0100\"");
    const auto count = lines.size() < 3 ? std::nullopt : wholeNumber(lines[2]);
    if (!count || *count < 1) badLine(2, "expected the number of colours");
    ColourList colours;
    // Counts colours, not lines, so blank lines between them do no harm, and whatever follows the
    // last colour is not looked at. The count is at least 1 here, so the cast to an unsigned type
    // keeps its value.
    for (std::size_t i = 3; colours.size() < static_cast<std::size_t>(*count); ++i) {
        if (i >= lines.size()) {
            throw InputError("the file ends after " + std::to_string(colours.size()) + " of " +
                             counted(static_cast<std::size_t>(*count), "colour", "colours"));
        }
        std::string_view line = lines[i];
        if (line.empty()) continue;
        colours.push_back(colourAtStart(line, i));
        if (!trimmed(line).empty()) badLine(i, "expected only red, green and blue");
    }
    return colours;
}

std::string gimpPaletteText(const ColourList& colours, std::string_view name) {
    std::string oneLineName(name);
    for (char& c : oneLineName) {
        // Keeps a line end in the name from starting a line of its own in the file. Without the
        // cast, bytes of 0x80 and up would be negative where char is signed, and become spaces
        // too.
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    }
    std::string text = "GIMP Palette\nName: " + oneLineName + "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < colours.size(); ++i) {
        text += colourLine(colours[i]) + "\tIndex " + std::to_string(i) + "\n";
    }
    return text;
}

std::string jascPaletteText(const ColourList& colours) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
    for (const Rgb8& colour : colours) {
        text += std::to_string(colour.red) + " " + std::to_string(colour.green) + " " +
                std::to_string(colour.blue) + "\r\n";
    }
    return text;
}
