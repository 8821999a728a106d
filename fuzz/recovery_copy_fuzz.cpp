// Recovery copies of any bytes, as the start-up reads the one of its folder: either the copy is
// refused with a reason in words, or it is a sound copy (at most 20 sprites, each as LOAD would
// take it, a current sprite among them, colours of 6 bits, names without zero bytes) that
// written out again gives exactly the same bytes. The start-up then offers the work and "y"
// brings exactly that back, or it reports the copy and starts as usual.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <variant>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "files/dialogues/recovery_copy.h"
#include "files/formats/memory_image.h"
#include "files/formats/recovery_format.h"
#include "files/formats/sprite_file_format.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/colour_registers.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"
#include "platform/system/state_directory.h"

namespace {

bool soundName(const std::string& name) {
    return name.size() <= longestRecoveredName && name.find('\0') == std::string::npos;
}

void checkSound(const RecoveredWork& work) {
    expect(work.spriteCount >= 0 && work.spriteCount <= spriteSlots, "at most 20 sprites");
    expect(work.sprites.size() == static_cast<std::size_t>(std::max(work.spriteCount, 1)),
           "a record for every sprite counted, at least one");
    expect(work.currentSprite >= 1 && work.currentSprite <= std::max(work.spriteCount, 1),
           "the current sprite is one of them");
    for (const SpriteImage& sprite : work.sprites) {
        expect(sprite.width >= 0 && sprite.height >= 0 && pixelCount(sprite) <= spritePixelRoom,
               "every sprite fits its slot");
    }
    expect(
        std::ranges::all_of(
            work.colours, [](const Rgb6& c) { return c.red < 64 && c.green < 64 && c.blue < 64; }),
        "every colour component has 6 bits");
    for (const std::string* name : {&work.workingDirectory, &work.spriteFileName,
                                    &work.spriteFilePath, &work.paletteFileName}) {
        expect(soundName(*name), "every name is short and has no zero byte");
    }
}

// The start-up with the bytes as the copy that a gone editor left for this folder, answering "y"
// to whatever it shows.
void checkStartUp(std::span<const std::uint8_t> bytes, const RecoveredWork* sound) {
    std::filesystem::remove_all(StateDirectory());
    MakeFolders(StateDirectory());
    beginRecoveryCopies();
    RecoveredWork expected;
    if (sound != nullptr) {
        expected = *sound;
        expected.workingDirectory = WorkingDirectory();  // the copy counts as this folder's
        writeScratchFile(recoveryCopyPath(), recoveryCopyBytes(expected));
    } else {
        writeScratchFile(recoveryCopyPath(), bytes);
    }
    ResetMachine();
    ScriptedHost host;
    host.wait(10).type("y").wait(20);
    host.run([] { startEditor(); });
    expect(machine.mode == DisplayMode::graphics, "the editor started");
    if (sound != nullptr) {
        expect(recoveryCopyBytes(workInMemory()) == recoveryCopyBytes(expected),
               "\"y\" brought back exactly what the copy holds");
    } else {
        expect(editor.spriteCount == 0 && !editor.fileLoaded, "a refused copy changes nothing");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    writeFontAndPalette();
    // Thirteen icons without pixels, which the tool box accepts.
    std::vector<std::uint8_t> icons = {0xFD, 0, 0, 0, 0, 0xB4, 0x06};  // 13 × 132 bytes
    icons.resize(memoryImageHeaderSize + 13 * 132, 0);
    writeScratchFile("icons.bsv", icons);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto parsed = parseRecoveryCopy(bytes);
    const auto* work = std::get_if<RecoveredWork>(&parsed);
    if (work != nullptr) {
        checkSound(*work);
        const auto again = recoveryCopyBytes(*work);
        expect(std::ranges::equal(again, bytes), "a sound copy written again is the same bytes");
    } else {
        expect(!std::get<std::string>(parsed).empty(), "a refused copy says why");
    }
    checkStartUp(bytes, work);
    return 0;
}
