/*
 * Keeps a second copy of the sprites, their count and the colour registers as the files last held
 * them, and compares the live ones with it. The note functions replace the part they concern and
 * raise one shared counter; the unsaved queries only read.
 */
#include "editor/core/saved_work.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct SavedWork {
    SpriteTable sprites;
    int spriteCount = 1;
    std::array<Rgb6, 256> colours{};
};

// How many times the editor noted what the files hold.
std::uint64_t notes = 0;

SavedWork& saved() {
    static const std::unique_ptr<SavedWork> instance = std::make_unique<SavedWork>();
    return *instance;
}

int spritesOnHand(int count) {
    return std::max(count, 1);
}

bool sameSprite(const SpriteImage& a, const SpriteImage& b) {
    // The sizes must match first, as they fix how many bytes are compared; bytes beyond those used
    // don't count as a change.
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels.data(), b.pixels.data(), usedPixelBytes(a)) == 0;
}

}  // namespace

void noteSpritesSaved() {
    ++notes;
    saved().sprites = spriteTable;
    saved().spriteCount = spritesOnHand(editor.spriteCount);
}

void noteSpritesInFile(std::span<const SpriteImage> records) {
    ++notes;
    SavedWork& work = saved();
    // The count comes from the editor, not from the records, so it has to be up to date before the
    // call.
    work.spriteCount = spritesOnHand(editor.spriteCount);
    for (int n = 1; n <= spriteSlots; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        // Slots past the records are reset, so that nothing of an earlier file is left to compare
        // with.
        work.sprites[n] = index < records.size() ? records[index] : SpriteImage{};
    }
}

void noteColoursSaved() {
    ++notes;
    saved().colours = GetColorRegisters();
}

void noteColoursInFile(const std::array<Rgb6, 256>& colours) {
    ++notes;
    saved().colours = colours;
}

std::uint64_t savesAndLoads() {
    return notes;
}

bool spritesUnsaved() {
    const SavedWork& work = saved();
    const int count = spritesOnHand(editor.spriteCount);
    if (count != work.spriteCount) return true;
    for (int n = 1; n <= count; ++n) {
        if (!sameSprite(spriteTable[n], work.sprites[n])) return true;
    }
    return false;
}

bool coloursUnsaved() {
    return saved().colours != GetColorRegisters();
}
