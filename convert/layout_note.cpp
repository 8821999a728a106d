#include "convert/layout_note.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "convert/png_io.h"

namespace {

std::string sizeToken(SpriteSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<int> number(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<SpriteSize> size(std::string_view text, int highest) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const auto width = number(text.substr(0, cross), 1, highest);
    const auto height = number(text.substr(cross + 1), 1, highest);
    if (!width || !height) return std::nullopt;
    return SpriteSize{*width, *height};
}

}  // namespace

std::string layoutNoteText(const NotedLayout& noted) {
    std::string text = "columns " + std::to_string(noted.layout.columns) + " cell " +
                       sizeToken(noted.layout.cell) + " scale " + std::to_string(noted.scale) +
                       " sprites";
    for (const SpriteSize& sprite : noted.layout.sprites) text += " " + sizeToken(sprite);
    return text;
}

std::optional<NotedLayout> parseLayoutNote(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    if (words.size() < 8 || words[0] != "columns" || words[2] != "cell" || words[4] != "scale" ||
        words[6] != "sprites" || words.size() - 7 > spriteSlots) {
        return std::nullopt;
    }
    NotedLayout noted;
    const auto columns = number(words[1], 1, spriteSlots);
    const auto cell = size(words[3], maxPngSide);
    const auto scale = number(words[5], 1, maxScale);
    if (!columns || !cell || !scale) return std::nullopt;
    noted.layout.columns = *columns;
    noted.layout.cell = *cell;
    noted.scale = *scale;
    for (std::size_t i = 7; i < words.size(); ++i) {
        const auto sprite = size(words[i], maxPngSide);
        if (!sprite || sprite->width > cell->width || sprite->height > cell->height) {
            return std::nullopt;
        }
        noted.layout.sprites.push_back(*sprite);
    }
    if (!pngSizeAllowed(noted.layout.sheetWidth() * noted.scale,
                        noted.layout.sheetHeight() * noted.scale)) {
        return std::nullopt;
    }
    return noted;
}
