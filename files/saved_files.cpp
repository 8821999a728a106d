#include "files/saved_files.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/saved_work.h"
#include "files/dialogue_files.h"
#include "files/palette_format.h"
#include "files/sprite_file_format.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr int readFileNumber = 6;

// At most that many bytes of the file, or nothing when it is not there or cannot be read.
std::optional<std::vector<std::uint8_t>> readFileIfThere(const std::string& name,
                                                         std::size_t most) {
    try {
        if (!FileExists(name)) return std::nullopt;
        FileOpen(readFileNumber, name);
        return readAndCloseFile(readFileNumber, most);
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

}  // namespace

void noteWhatTheSpriteFileHolds() {
    if (const auto bytes = readFileIfThere(editor.spriteFilePath, longestUsefulSpriteFile)) {
        noteSpritesInFile(parseSpriteFile(*bytes).records);
    }
}

void noteWhatThePaletteFileHolds() {
    if (const auto bytes = readFileIfThere(editor.paletteFileName, paletteFileSize)) {
        noteColoursInFile(parsePalette(*bytes));
    }
}
