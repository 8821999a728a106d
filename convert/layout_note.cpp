/*
 * Writes and reads the layout that travels with an exported PNG. layoutNoteText sets its words at
 * fixed places and parseLayoutNote looks for them there, so the two must change together. A
 * missing keyword, a number out of range or a sprite larger than its cell voids the whole note.
 */
#include "convert/layout_note.h"

#include <sstream>
#include <vector>

#include "convert/note_words.h"
#include "convert/png_io.h"

namespace {

std::string sizeToken(SpriteSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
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
    // The shortest note has 8 words: three names with their values, the word sprites and one size.
    // Sizes start at word 7, so 20 sprites make 27 words, the most accepted.
    if (words.size() < 8 || words[0] != "columns" || words[2] != "cell" || words[4] != "scale" ||
        words[6] != "sprites" || words.size() - 7 > spriteSlots) {
        return std::nullopt;
    }
    NotedLayout noted;
    const auto columns = numberWord(words[1], 1, spriteSlots);
    const auto cell = sizeWord(words[3], maxPngSide);
    const auto scale = numberWord(words[5], 1, maxScale);
    if (!columns || !cell || !scale) return std::nullopt;
    noted.layout.columns = *columns;
    noted.layout.cell = *cell;
    noted.scale = *scale;
    for (std::size_t i = 7; i < words.size(); ++i) {
        const auto sprite = sizeWord(words[i], maxPngSide);
        if (!sprite || sprite->width > cell->width || sprite->height > cell->height) {
            return std::nullopt;
        }
        noted.layout.sprites.push_back(*sprite);
    }
    // Words that are each in range can still describe too large a sheet once the cells and the
    // scale are multiplied.
    if (!pngSizeAllowed(noted.layout.sheetWidth() * noted.scale,
                        noted.layout.sheetHeight() * noted.scale)) {
        return std::nullopt;
    }
    return noted;
}
