/*
 * Parses single words of a note strictly, giving no value rather than a partial or clamped one.
 */
#include "convert/note_words.h"

#include <charconv>

std::optional<int> numberWord(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the word, so 12a is refused, as are an empty word and one
    // that overflows int.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<SpriteSize> sizeWord(std::string_view text, int highest) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = numberWord(text.substr(0, cross), 1, highest);
    // A second x stays in the height part, where numberWord refuses it.
    const auto height = numberWord(text.substr(cross + 1), 1, highest);
    if (!width || !height) return std::nullopt;
    return SpriteSize{*width, *height};
}
