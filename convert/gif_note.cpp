/*
 * Writes and reads the note that lets an exported GIF come back as the sprites it was made from.
 * gifNoteText and parseGifNote keep to one word order, so a change to either must be matched in
 * the other. Parsing gives up the whole note at the first bad word and leaves the GIF itself to
 * the caller.
 */
#include "convert/gif_note.h"

#include <algorithm>
#include <sstream>

#include "convert/gif_limits.h"
#include "convert/note_words.h"

SpriteSize GifNote::canvas() const {
    SpriteSize largest;
    for (const SpriteSize& sprite : sprites) {
        largest.width = std::max(largest.width, sprite.width);
        largest.height = std::max(largest.height, sprite.height);
    }
    return largest;
}

std::string gifNoteText(const GifNote& note) {
    std::string text = std::string(gifNoteStart) + " scale " + std::to_string(note.scale);
    if (note.transparentIndex) text += " transparent " + std::to_string(*note.transparentIndex);
    text += " sprites";
    for (const SpriteSize& sprite : note.sprites) {
        text += " " + std::to_string(sprite.width) + "x" + std::to_string(sprite.height);
    }
    return text;
}

std::optional<GifNote> parseGifNote(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    // A well-formed note has at most 27 words, so stopping at 33 bounds the work on a long comment
    // and still leaves too many sprites for the count below to accept.
    for (std::string word; stream >> word && words.size() <= 32;) words.push_back(word);
    if (words.size() < 6 || words[0] + " " + words[1] != gifNoteStart || words[2] != "scale") {
        return std::nullopt;
    }
    GifNote note;
    const auto scale = numberWord(words[3], 1, maxScale);
    if (!scale) return std::nullopt;
    note.scale = *scale;
    std::size_t next = 4;
    if (words[next] == "transparent") {
        const auto index =
            next + 1 < words.size() ? numberWord(words[next + 1], 0, 255) : std::nullopt;
        if (!index) return std::nullopt;
        note.transparentIndex = static_cast<std::uint8_t>(*index);
        next += 2;
    }
    if (next >= words.size() || words[next] != "sprites") return std::nullopt;
    ++next;
    if (words.size() - next < 1 || words.size() - next > spriteSlots) return std::nullopt;
    for (; next < words.size(); ++next) {
        const auto sprite = sizeWord(words[next], spritePixelRoom);
        if (!sprite || !spriteSizeAllowed(*sprite)) return std::nullopt;
        note.sprites.push_back(*sprite);
    }
    // Sprites of 12x8 and 8x12 need a 12x12 canvas, larger than either, so the enlarged canvas
    // gets a check of its own.
    const SpriteSize canvas = note.canvas();
    if (!gifSizeAllowed(std::int64_t{canvas.width} * note.scale,
                        std::int64_t{canvas.height} * note.scale)) {
        return std::nullopt;
    }
    return note;
}

SpriteSize centredOffset(SpriteSize canvas, SpriteSize sprite) {
    // An 8x9 sprite on a 12x12 canvas goes to 2, 1: of the three spare rows, one is above and two
    // are below.
    return {(canvas.width - sprite.width) / 2, (canvas.height - sprite.height) / 2};
}
