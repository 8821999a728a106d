#include "files/saved_files.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/saved_work.h"
#include "files/palette_format.h"
#include "files/sprite_file_format.h"
#include "platform/errors.h"
#include "platform/files.h"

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
