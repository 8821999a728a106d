#include "files/dialogues/saved_files.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/saved_work.h"
#include "files/formats/palette_format.h"
#include "files/formats/sprite_file_format.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

// At most that many bytes of the file, or nothing when it is not there or cannot be read.
std::optional<std::vector<std::uint8_t>> readFileIfThere(const std::string& name,
                                                         std::size_t most) {
    try {
        return ReadFileStart(name, most);
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

}  // namespace

void noteWhatTheSpriteFileHolds() {
    if (const auto bytes = readFileIfThere(editor.spriteFilePath, longestSpriteFile)) {
        noteSpritesInFile(parseSpriteFile(*bytes).records);
    }
}

void noteWhatThePaletteFileHolds() {
    if (const auto bytes = readFileIfThere(editor.paletteFileName, paletteFileSize)) {
        noteColoursInFile(parsePalette(*bytes));
    }
}
