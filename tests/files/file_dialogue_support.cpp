/*
 * Builds the bytes of sprite and palette files, scripts keys into a host, and then reads back what
 * the editor left in the machine's screens, the sprite table, the clipboard and the current
 * directory. Almost everything here works on that global state, so a result holds for the moment
 * of the call. The graphics text readers all rest on one cell comparison against the console font,
 * and the sprite checks on a snapshot taken before and compared after.
 */
#include "tests/files/file_dialogue_support.h"

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/dialogues/recovery_copy.h"
#include "platform/machine/console_font.h"
#include "platform/machine/machine.h"
#include "platform/pictures/screen_image.h"
#include "platform/system/state_directory.h"
#include "tests/support/editor/editor_scenario.h"

// Each word goes low byte first, so a width of 300 is stored as 0x2C, 0x01. Colours wrap after
// 255.
std::vector<std::uint8_t> spriteRecord(int width, int height, int firstColour) {
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>((width >> 8) & 0xFF),
        static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>((height >> 8) & 0xFF)};
    for (int i = 0; i < width * height; ++i)
        bytes.push_back(static_cast<std::uint8_t>(firstColour + i));
    return bytes;
}

void writePngPicture(const std::string& name) {
    WritePng(name, RgbImage{3, 2, std::vector<std::uint8_t>(3 * 2 * 3, 200)});
}

// A palette whose register i is (i mod 64, 63 − i mod 64, seed).
std::vector<std::uint8_t> paletteFile(int seed) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        // Register 65 with seed 5 becomes 1, 62, 5; the 256 registers make 768 bytes.
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                      static_cast<std::uint8_t>(seed)});
    }
    return bytes;
}

std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

std::string textRow(int row) {
    std::string text(
        reinterpret_cast<const char*>(machine.textScreen.data()) + (row - 1) * textColumns,
        textColumns);
    // On a blank row the search gives npos, and npos + 1 is 0, so the result is the empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

namespace {

// A glyph is eight bytes, one per pixel row, with the top bit leftmost. Row 2, column 3 starts at
// pixel x 16, y 8. Background pixels must match too, so stray dots or another ink make the cell
// fail.
bool cellHolds(int row, int column, int code) {
    const std::uint8_t* glyph = ConsoleGlyphs() + code * 8;
    const int x = (column - 1) * 8, y = (row - 1) * 8;
    for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
            const int expected = (glyph[r] & (0x80 >> b)) ? 15 : 0;
            if (machine.framebuffer[(y + r) * screenWidth + x + b] != expected) return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// GTEST_SKIP returns from the function it stands in and so needs a void one; the caller can then
// still return its bool.
void markSkipped() {
    GTEST_SKIP() << "the 8 x 8 console font is blank: text on the graphics screen is not checked";
}

}  // namespace

bool graphicsTextReadable() {
    const std::uint8_t* glyphs = ConsoleGlyphs();
    const bool ink = std::any_of(glyphs + 'A' * 8, glyphs + ('Z' + 1) * 8,
                                 [](std::uint8_t row) { return row != 0; });
    if (!ink) markSkipped();
    return ink;
}

std::string graphicsScreenText() {
    std::string text;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= graphicsTextColumns; ++column) {
            // The blank is tried first, which skips the search for empty cells; otherwise '?'
            // keeps the search going until a glyph matches.
            char found = cellHolds(row, column, ' ') ? ' ' : '?';
            for (int code = 33; code < 127 && found == '?'; ++code) {
                if (cellHolds(row, column, code)) found = static_cast<char>(code);
            }
            text.push_back(found);
        }
    }
    return text;
}

std::string wordsOf(const std::string& text) {
    std::string words;
    for (const char c : text) {
        // Leading blanks are dropped altogether, while a trailing run leaves one: "  a  b " gives
        // "a b ".
        if (c != ' ' || (!words.empty() && words.back() != ' ')) words.push_back(c);
    }
    return words;
}

bool consoleTextAt(const std::string& text, int row, int column) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The text must end within its row, as the column does not carry over to the next. The
        // cast keeps codes above 127 from becoming negative glyph offsets.
        if (!cellHolds(row, column + static_cast<int>(k), static_cast<unsigned char>(text[k])))
            return false;
    }
    return true;
}

bool menuBarShown() {
    return machine.framebuffer[195 * screenWidth + 200] == 7;
}

std::set<std::string> directoryNames() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> temporariesLeft() {
    std::set<std::string> names;
    for (const std::string& name : directoryNames()) {
        if (name.starts_with(".pixmint-")) names.insert(name);
    }
    return names;
}

bool SpriteMemory::operator==(const SpriteMemory& other) const {
    // The whole storage is compared, including pixel room beyond a sprite's width × height, so a
    // write past the image shows as well.
    return std::memcmp(&table, &other.table, sizeof table) == 0 &&
           std::memcmp(&clipboard, &other.clipboard, sizeof clipboard) == 0 &&
           spriteCount == other.spriteCount && currentSprite == other.currentSprite &&
           spriteWidth == other.spriteWidth && spriteHeight == other.spriteHeight &&
           fileLoaded == other.fileLoaded && spriteFileName == other.spriteFileName &&
           spriteFilePath == other.spriteFilePath;
}

SpriteMemory spriteMemory() {
    // The values follow the order in which the struct declares its members; swapping two of the
    // ints would still compile.
    return {spriteTable,          clipboard,           editor.spriteCount, editor.currentSprite,
            editor.spriteWidth,   editor.spriteHeight, editor.fileLoaded,  editor.spriteFileName,
            editor.spriteFilePath};
}

void scribbleOverSprites() {
    for (int n = 1; n <= spriteSlots; ++n) {
        // Slot 2, pixel 3 gets 62 + 21 + 1 = 84. Neighbouring pixels and slots differ, so bytes
        // copied to the wrong place show too.
        for (std::size_t i = 0; i < spritePixelRoom; ++i)
            spriteTable[n].pixels[i] = static_cast<std::uint8_t>(n * 31 + i * 7 + 1);
    }
    clipboard.width = 3;
    clipboard.height = 3;
    clipboard.pixels.fill(0x5A);
}

ScriptedHost& loadByKey(ScriptedHost& host, const std::string& name) {
    return host.type("l").type(name).enter().type("z");
}

SmallTmpfs::SmallTmpfs(const std::string& directory, const std::string& size)
    : path_(std::filesystem::absolute(directory)) {
    std::filesystem::create_directory(path_);
    const std::string options = "size=" + size;
    // A refused mount is recorded rather than thrown, so callers ask mounted() before using the
    // directory.
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    // Detaching works even while a file there is still open; the directory itself stays.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallTmpfs::makeReadOnly() {
    // A remount ignores source and type, hence the nulls. It fails while a file there is open for
    // writing.
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Call this only when mounted, or the loop would fill the file system that holds the directory.
void SmallTmpfs::fill() {
    std::FILE* filler = std::fopen((path_ / "filler").c_str(), "wb");
    if (filler == nullptr) return;
    const std::vector<char> block(512, 'x');
    // Flushing after each block makes a full file system show at once instead of leaving the data
    // in the stream's buffer.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

std::set<std::string> recoveryCopyNames() {
    std::set<std::string> names;
    std::error_code ignored;
    // With the error code, a state folder that does not exist gives an empty set instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(StateDirectory(), ignored)) {
        if (entry.path().extension() == ".recovery") names.insert(entry.path().filename());
    }
    return names;
}

std::optional<RecoveredWork> lastRunsCopy() {
    if (!std::filesystem::exists(recoveryCopyPath())) return std::nullopt;
    auto contents = parseRecoveryCopy(readFile(recoveryCopyPath()));
    // An unsound copy gives the same empty result as no copy at all.
    if (!std::holds_alternative<RecoveredWork>(contents)) return std::nullopt;
    return std::get<RecoveredWork>(std::move(contents));
}
