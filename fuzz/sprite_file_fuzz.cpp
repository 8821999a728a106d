// Sprite files of any bytes: the records read keep to the sprite table's limits, are exactly the
// file's bytes in order (zeros where the file was cut), and the reason the reading stopped is
// the one the bytes give. Written back, the records read again as themselves. Loaded by the LOAD
// dialogue from a file, they go into the slots from slot 1 with nothing else in memory touched,
// what was left out is said on the screen, and a file that gives no record changes nothing.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "files/dialogues/sprite_load.h"
#include "files/formats/sprite_file_format.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"

namespace {

// Taking both ends of both lists makes lists of different lengths unequal instead of reading past
// the shorter one. The whole pixel room is compared, not just width × height bytes, so two records
// match only if the bytes past their pixels agree too.
bool sameRecords(const std::vector<SpriteImage>& a, const std::vector<SpriteImage>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.width == y.width && x.height == y.height && x.pixels == y.pixels;
    });
}

// The header word at a position, with bytes past the end read as 0.
std::int16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The low byte comes first: 34 12 (hex) gives 0x1234. The cast makes the word signed, so FF FF
    // gives -1, which is how a negative size shows up in checkWhyReadingStopped.
    const int low = at < bytes.size() ? bytes[at] : 0;
    const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
    return static_cast<std::int16_t>(low | (high << 8));
}

void checkRecord(const SpriteImage& record) {
    // The signs are tested apart from the area, since two negative sides multiply to a positive
    // product.
    expect(record.width >= 0 && record.height >= 0, "no record has a negative size");
    expect(pixelCount(record) <= spritePixelRoom, "every record fits the 8,192 bytes of a slot");
    // The start of this range stays inside the pixel array only because of the bound just above.
    // For a 3 × 2 record it begins at pixel 6.
    expect(std::all_of(record.pixels.begin() + static_cast<std::ptrdiff_t>(pixelCount(record)),
                       record.pixels.end(), [](std::uint8_t pixel) { return pixel == 0; }),
           "the pixel room past a record's pixels is 0");
}

// recordBytes is the length of the records written out again, headers and added zeros included, so
// it can be larger than the file. When it is not, it is also the position of the first byte that
// no record used.
void checkWhyReadingStopped(std::span<const std::uint8_t> file, const SpriteFileContents& contents,
                            std::size_t recordBytes) {
    const int reasons = int{contents.moreThanSlots} + int{contents.oversizedRecord.has_value()} +
                        int{contents.cutShort};
    expect(reasons <= 1, "the reading stopped for one reason at most");
    expect(contents.cutShort == (recordBytes > file.size()),
           "cutShort exactly when the records reach past the end of the file");
    // The sizes are unsigned, so a cut file must not reach the subtraction. A 10-byte file whose
    // only record is 3 × 3 gives 4 + 9 = 13 record bytes: it is cut short and nothing is unread.
    const std::size_t unread = contents.cutShort ? 0 : file.size() - recordBytes;
    if (contents.moreThanSlots) {
        expect(contents.records.size() == spriteSlots && unread >= 2,
               "moreThanSlots only after 20 records with bytes for another");
    }
    if (contents.oversizedRecord) {
        // The refused header starts right after the last record read. If only its width word is
        // there, wordAt gives a height of 0 and the product is 0, so only a negative width can
        // then justify the refusal.
        const long width = wordAt(file, recordBytes), height = wordAt(file, recordBytes + 2);
        expect(*contents.oversizedRecord == static_cast<int>(contents.records.size()) + 1,
               "oversizedRecord names the record after the last one read");
        expect(unread >= 2 && (width < 0 || height < 0 || width * height > spritePixelRoom),
               "oversizedRecord only for a header of a negative size or above 8,192 pixels");
    }
    if (reasons == 0) expect(unread <= 1, "a file read to its end leaves at most one byte unread");
}

// The script in checkLoadDialogue types "fuzz", and the dialogue has to arrive at exactly this
// name.
constexpr const char* fileName = "FUZZ.SPR";

// Every byte of the sprite table set, made once: each run starts from a copy, so that a write
// anywhere shows.
const SpriteTable& filledTable() {
    static const auto table = [] {
        auto filled = std::make_unique<SpriteTable>();
        for (int n = 1; n <= spriteSlots; ++n) {
            (*filled)[n].width = static_cast<std::int16_t>(n);
            (*filled)[n].height = static_cast<std::int16_t>(2 * n);
            // The pattern depends on both slot and position, so pixels copied to a wrong slot or
            // offset show up: pixel 0 is 32 in slot 1 and 63 in slot 2, and pixel 1 of slot 1 is
            // 39.
            for (std::size_t i = 0; i < spritePixelRoom; ++i)
                (*filled)[n].pixels[i] = static_cast<std::uint8_t>(n * 31 + i * 7 + 1);
        }
        return filled;
    }();
    return *table;
}

// Memory as an earlier LOAD of three sprites left it.
void fillMemory() {
    // The current sprite is 2 and the name is not the fuzzed file's, so a successful LOAD has to
    // change both and a refused one has to keep both.
    spriteTable = filledTable();
    clipboard.width = 3;
    clipboard.height = 3;
    clipboard.pixels.fill(0x5A);
    editor.spriteCount = 3;
    editor.currentSprite = 2;
    editor.fileLoaded = true;
    editor.spriteFileName = editor.spriteFilePath = "BEFORE.SPR";
}

// The raw bytes of the whole objects are compared, so a change in a slot's unused pixel room
// counts as well. Both arguments must have the same type, as the length is taken from the first.
bool sameBytes(const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool shown(const std::string& screen, const std::string& words) {
    return screen.find(words) != std::string::npos;
}

// The file loaded by the LOAD dialogue, with the name typed at its prompt.
void checkLoadDialogue(std::span<const std::uint8_t> file, const SpriteFileContents& contents) {
    ResetMachine();
    resetEditorMemory();
    SetDisplayMode(DisplayMode::graphics);
    editor.paletteFileName = "MAIN.PAL";
    // This has to follow the resets, so that LOAD begins with exactly the state the checks below
    // compare against.
    fillMemory();
    const SpriteTable& before = filledTable();
    const SpriteImage clipboardBefore = clipboard;
    writeScratchFile(fileName, file);
    std::string screen;
    ScriptedHost host(2);
    // The text is taken between the entered name and the last key, because the machine must be
    // back in graphics mode once the dialogue ends. The screen string is filled while the host
    // runs, so it can be searched only after that.
    host.type("fuzz").enter().then([&] { screen = VisibleTextRows(); }).type("z");
    host.run([] { loadSprites(); });
    expect(!host.ranOut() && machine.mode == DisplayMode::graphics, "LOAD ran to its end");
    expect(sameBytes(clipboard, clipboardBefore), "LOAD leaves the clipboard alone");
    const auto& records = contents.records;
    if (records.empty()) {
        expect(sameBytes(spriteTable, before), "a file without a record changes no slot");
        expect(editor.spriteCount == 3 && editor.currentSprite == 2 && editor.fileLoaded &&
                   editor.spriteFileName == "BEFORE.SPR" && editor.spriteFilePath == "BEFORE.SPR",
               "a file without a record leaves the loaded file as it was");
        expect(shown(screen, "Former sprite(s) still in memory restored."), "the refusal is said");
        // Both directions are checked: an empty file must be gone, while a file of a single byte,
        // which also gives no record, must still be there.
        expect(std::filesystem::exists(fileName) == !file.empty(), "only an empty file is deleted");
        return;
    }
    expect(editor.spriteCount == static_cast<int>(records.size()) && editor.currentSprite == 1 &&
               editor.fileLoaded && editor.spriteFileName == fileName,
           "a loaded file gives the count of its records and becomes the loaded file");
    for (int n = 1; n <= spriteSlots; ++n) {
        const SpriteImage& slot = spriteTable[n];
        const SpriteImage& old = before[n];
        if (static_cast<std::size_t>(n) > records.size()) {
            expect(sameBytes(slot, old), "the slots after the records are not touched");
            continue;
        }
        const SpriteImage& record = records[static_cast<std::size_t>(n - 1)];
        // This count splits the slot. For a 2 × 3 record, pixels 0 to 5 must come from the file
        // and pixels 6 onwards must still hold the pattern of filledTable. Copying the record's
        // whole pixel array would put its trailing zeros there and fail the second check.
        const auto pixels = static_cast<std::ptrdiff_t>(pixelCount(record));
        expect(slot.width == record.width && slot.height == record.height &&
                   std::equal(record.pixels.begin(), record.pixels.begin() + pixels,
                              slot.pixels.begin()),
               "record n goes into slot n");
        expect(
            std::equal(old.pixels.begin() + pixels, old.pixels.end(), slot.pixels.begin() + pixels),
            "a slot's room past its record's pixels keeps what it held");
    }
    expect(!contents.moreThanSlots || shown(screen, "only the first 20 were loaded."),
           "records left out after the 20th are said");
    // An oversized first record never gets here, since it leaves no records and the branch above
    // has returned.
    expect(!contents.oversizedRecord || shown(screen, "the rest of the file was not."),
           "a record too large for a slot is said");
    // Reading stops at the cut, so the cut record is the last one and its number equals the count
    // of records.
    expect(!contents.cutShort ||
               shown(screen, "The file ends inside sprite " + std::to_string(records.size())),
           "a record cut short is said");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    // Written once for all runs; checkLoadDialogue names it as the palette file before each LOAD.
    writeScratchFile("MAIN.PAL", std::vector<std::uint8_t>(768, 21));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const SpriteFileContents contents = parseSpriteFile(file);
    expect(contents.records.size() <= spriteSlots, "at most 20 records");

    std::vector<std::uint8_t> written;
    for (const SpriteImage& record : contents.records) {
        checkRecord(record);
        appendSpriteRecord(written, record);
    }
    // With a cut file, the common part is the whole file and the rest of the written bytes must be
    // zeros. With bytes left over after the records, it is all that was written, and
    // checkWhyReadingStopped accounts for the remainder.
    const std::size_t common = std::min(written.size(), file.size());
    expect(std::equal(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(common),
                      file.begin()),
           "the records are the file's bytes in order");
    expect(std::all_of(written.begin() + static_cast<std::ptrdiff_t>(common), written.end(),
                       [](std::uint8_t byte) { return byte == 0; }),
           "bytes past the end of the file read as 0");
    checkWhyReadingStopped(file, contents, written.size());

    // The written bytes include the zeros that complete a cut record and nothing after the last
    // record, so none of the three reasons for stopping may appear this time, even with 20
    // records.
    const SpriteFileContents again = parseSpriteFile(written);
    expect(sameRecords(again.records, contents.records), "written records read as themselves");
    expect(!again.moreThanSlots && !again.oversizedRecord && !again.cutShort,
           "written records read to their end");
    checkLoadDialogue(file, contents);
    return 0;
}
