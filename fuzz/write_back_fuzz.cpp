// The write-back's comparison of the old file's records with the slots, on a sprite file of any
// bytes. The first five bytes of an input steer the run, the rest is the sprite file:
//
//     byte 0   the sprites in memory: 1 + byte % 20
//     byte 1   the answers to the questions, one bit each from bit 0 (1 is "y"), again from bit
//              0 after the seventh; bit 7 leaves a "PIXMINT.XXX" (the scratch file of old
//              versions) and a temporary file of a killed run before the run
//     byte 2   the slot that is edited: 1 + byte % count
//     byte 3   the edit: none, one pixel, the width, the height, or no pixels at all (byte % 5)
//     byte 4   the value the edit uses
//
// The slots hold what LOAD made of the file (sprites past its records a 2 × 2 picture), with the
// one edit. The comparison must find exactly the slots whose record differs from the file's in
// its size or in one of its pixel bytes; kept as they were, the records and the bytes that
// follow them give the file back (zeros added only where the file was cut inside a record).
// The write-back dialogue itself, answered from byte 1, must ask exactly for the changed slots,
// leave the file as the answers make it, leave "PIXMINT.XXX" alone, remove the temporary file and
// leave none of its own, and change nothing in memory.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/sprite_store.h"
#include "files/dialogues/write_back.h"
#include "files/formats/sprite_file_format.h"
#include "files/formats/write_back_records.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"

namespace {

constexpr std::size_t controlBytes = 5;
constexpr const char* fileName = "FUZZ.SPR";
constexpr const char* leftTemporary = ".pixmint-2147483647-KiLLed";

// A record as the file holds it, written here without the program's own writer: the two words
// and, for a size of at least 1 × 1, width × height pixel bytes.
std::size_t pixelsOf(const SpriteImage& image) {
    return image.width > 0 && image.height > 0
               ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)
               : 0;
}

void appendRecord(std::vector<std::uint8_t>& out, const SpriteImage& image) {
    const auto width = static_cast<std::uint16_t>(image.width);
    const auto height = static_cast<std::uint16_t>(image.height);
    out.insert(out.end(),
               {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)});
    out.insert(out.end(), image.pixels.begin(),
               image.pixels.begin() + static_cast<std::ptrdiff_t>(pixelsOf(image)));
}

bool sameRecord(const SpriteImage& a, const SpriteImage& b) {
    return a.width == b.width && a.height == b.height &&
           std::equal(a.pixels.begin(), a.pixels.begin() + static_cast<std::ptrdiff_t>(pixelsOf(a)),
                      b.pixels.begin());
}

std::int16_t side(int value) {
    return static_cast<std::int16_t>(value);
}

// One edit of a slot, within the sizes the slot holds: a side changed so far that the picture
// would not fit the slot shortens the other side.
void edit(SpriteImage& slot, std::uint8_t kind, std::uint8_t value) {
    switch (kind % 5) {
        case 1:
            if (pixelsOf(slot) > 0) slot.pixels[(value * 37u) % pixelsOf(slot)] ^= value | 1;
            break;
        case 2:
            slot.width = side(value % (maxSpriteSide + 1));
            if (pixelsOf(slot) > spritePixelRoom) slot.height = side(spritePixelRoom / slot.width);
            break;
        case 3:
            slot.height = side(value % (maxSpriteSide + 1));
            if (pixelsOf(slot) > spritePixelRoom) slot.width = side(spritePixelRoom / slot.height);
            break;
        case 4:
            slot.width = 0;
            break;
        default:
            break;
    }
}

struct Run {
    int count;
    std::uint8_t answers;
    bool filesLeftBefore;
    std::span<const std::uint8_t> file;
};

bool answer(const Run& run, int question) {
    return (run.answers >> (question % 7)) & 1;
}

// The slots as LOAD left them from the file, with the one edit.
void fillSlots(const Run& run, const SpriteFileContents& contents, std::uint8_t edited,
               std::uint8_t kind, std::uint8_t value) {
    spriteTable.clear();
    for (int n = 1; n <= run.count; ++n) {
        SpriteImage& slot = spriteTable[n];
        if (static_cast<std::size_t>(n) <= contents.records.size()) {
            slot = contents.records[static_cast<std::size_t>(n - 1)];
        } else {
            slot.width = slot.height = 2;
            slot.pixels = {1, 2, 3, static_cast<std::uint8_t>(n)};
        }
    }
    edit(spriteTable[1 + edited % run.count], kind, value);
}

// The bytes after the first count records of the file, found by walking its record headers.
std::vector<std::uint8_t> bytesAfterRecordsByWalking(const Run& run,
                                                     const SpriteFileContents& contents) {
    std::size_t at = 0;
    const std::size_t compared =
        std::min(contents.records.size(), static_cast<std::size_t>(run.count));
    for (std::size_t k = 0; k < compared; ++k) at += 4 + pixelsOf(contents.records[k]);
    if (at >= run.file.size()) return {};
    return {run.file.begin() + static_cast<std::ptrdiff_t>(at), run.file.end()};
}

// The comparison and the split of the old file, as functions.
void checkComparison(const Run& run, const SpriteFileContents& contents) {
    const OldSpriteFile old = parseOldSpriteFile(run.file);
    const std::vector<std::uint8_t> rest = bytesAfterRecords(old, run.count);
    expect(rest == bytesAfterRecordsByWalking(run, contents),
           "the bytes kept after the records are those after the first count records");
    std::vector<std::uint8_t> kept;
    for (int n = 1; n <= run.count; ++n) {
        const SpriteImage before = oldRecord(old, n);
        expect(recordChanged(before, spriteTable[n]) != sameRecord(before, spriteTable[n]),
               "a slot is changed exactly when its size or one of its pixel bytes differs");
        if (static_cast<std::size_t>(n) <= contents.records.size()) {
            expect(!recordChanged(before, contents.records[static_cast<std::size_t>(n - 1)]),
                   "a record as LOAD read it is never changed");
        } else {
            expect(before.width == 0 && before.height == 0, "a record past the file is 0 x 0");
        }
        appendRecord(kept, before);
    }
    if (static_cast<std::size_t>(run.count) > contents.records.size()) return;
    kept.insert(kept.end(), rest.begin(), rest.end());
    const std::size_t common = std::min(kept.size(), run.file.size());
    expect(kept.size() >= run.file.size() &&
               std::equal(run.file.begin(), run.file.end(), kept.begin()) &&
               std::all_of(kept.begin() + static_cast<std::ptrdiff_t>(common), kept.end(),
                           [](std::uint8_t byte) { return byte == 0; }),
           "the old records kept and the bytes after them give the file back");
}

// The write-back dialogue on the file, answered from the run's bits.
void checkWriteBack(const Run& run, const SpriteFileContents& contents) {
    ResetMachine();
    SetDisplayMode(DisplayMode::graphics);
    editor.spriteCount = run.count;
    editor.fileLoaded = true;
    editor.spriteFileName = editor.spriteFilePath = fileName;
    writeScratchFile(fileName, run.file);
    const std::vector<std::uint8_t> scratch(9, 7);
    if (run.filesLeftBefore) {
        writeScratchFile("PIXMINT.XXX", scratch);
        writeScratchFile(leftTemporary, scratch);
    }
    const auto before = std::make_unique<SpriteTable>(spriteTable);

    ScriptedHost host(2);
    std::vector<std::uint8_t> expected;
    int questions = 0, asked = 0;
    for (int n = 1; n <= run.count; ++n) {
        const SpriteImage& slot = spriteTable[n];
        const SpriteImage old = static_cast<std::size_t>(n) <= contents.records.size()
                                    ? contents.records[static_cast<std::size_t>(n - 1)]
                                    : SpriteImage{};
        bool replace = true;
        if (!sameRecord(old, slot)) {
            replace = answer(run, questions++);
            // The answer; once it is taken the dialogue waits at "Press any key" for the next key.
            host.type(replace ? "y" : "n").then([&asked] { ++asked; }).type("z");
        }
        appendRecord(expected, replace ? slot : old);
    }
    const auto rest = bytesAfterRecordsByWalking(run, contents);
    expected.insert(expected.end(), rest.begin(), rest.end());

    host.run([] { writeBackChanges(); });
    expect(!host.ranOut() && asked == questions,
           "the write-back asks for exactly the changed slots");
    expect(readScratchFile(fileName) == expected, "the file holds what the answers chose");
    if (run.filesLeftBefore) {
        expect(readScratchFile("PIXMINT.XXX") == scratch, "PIXMINT.XXX is left alone");
        std::filesystem::remove("PIXMINT.XXX");
    }
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        expect(!entry.path().filename().string().starts_with(".pixmint-"),
               "the temporary file of a killed run is removed, and none is left");
    }
    expect(std::memcmp(&spriteTable, before.get(), sizeof spriteTable) == 0,
           "the write-back changes nothing in memory");
    expect(
        editor.spriteCount == run.count && editor.fileLoaded && editor.spriteFileName == fileName,
        "the loaded file stays loaded");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < controlBytes) return 0;
    const Run run{1 + data[0] % spriteSlots, data[1], (data[1] & 0x80) != 0,
                  std::span(data + controlBytes, size - controlBytes)};
    const SpriteFileContents contents = parseSpriteFile(run.file);
    resetEditorMemory();
    fillSlots(run, contents, data[2], data[3], data[4]);
    editor.currentSprite = 1;
    selectSprite(1);
    checkComparison(run, contents);
    checkWriteBack(run, contents);
    return 0;
}
