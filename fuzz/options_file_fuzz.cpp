// Options files of any bytes: each of the three words is 1 when either of its two bytes that the
// file holds is not 0, and 0 otherwise; bytes after the sixth are not read. Read through the
// file as the start-up reads it, the editor's options are those words.

#include <cstdint>
#include <span>

#include "editor/core/editor.h"
#include "files/dialogues/options.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/machine.h"

namespace {

int expectedWord(std::span<const std::uint8_t> file, std::size_t at) {
    const bool low = at < file.size() && file[at] != 0;
    const bool high = at + 1 < file.size() && file[at + 1] != 0;
    return low || high ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const OptionWords words = parseOptions(file);
    expect(words.showGrid == expectedWord(file, 0), "showGrid is word 1 as 0 or 1");
    expect(words.showSolids == expectedWord(file, 2), "showSolids is word 2 as 0 or 1");
    expect(words.showMouseLocation == expectedWord(file, 4),
           "showMouseLocation is word 3 as 0 or 1");

    ResetMachine();
    resetEditorMemory();
    writeScratchFile("PIXMINT.CFG", file);
    readOptions();
    expect(editor.showGrid == words.showGrid && editor.showSolids == words.showSolids &&
               editor.showMouseLocation == words.showMouseLocation,
           "the file read gives the words");
    return 0;
}
