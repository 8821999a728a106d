// The start-up with an "icons.bsv" of any bytes beside sound data files: either the editor
// starts and draws its screen, or, for a file shorter than its header or an icon that does not
// fit its 128-pixel block, it ends with the data-files message before drawing anything. No other
// end (above all no failure number from drawing an icon) is allowed.

#include <cstdint>
#include <span>
#include <vector>

#include "editor/core/editor.h"
#include "editor/dispatch/startup.h"
#include "files/formats/memory_image.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_host.h"

namespace {

bool iconFits(const IconImage& icon) {
    return icon.width >= 0 && icon.height >= 0 &&
           static_cast<long>(icon.width) * icon.height <= static_cast<long>(IconImage::room);
}

bool everyIconFits() {
    for (const IconImage& icon : iconTable) {
        if (!iconFits(icon)) return false;
    }
    return true;
}

bool screenBlank() {
    for (std::uint8_t pixel : machine.framebuffer) {
        if (pixel != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterScratchDirectory();
    writeFontAndPalette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetMachine();
    writeScratchFile("icons.bsv", std::span(data, size));
    ScriptedHost host;
    const auto exitCode = host.run([] { startEditor(); });
    const bool damaged = size < memoryImageHeaderSize || !everyIconFits();
    if (damaged) {
        expect(exitCode == 1, "a damaged icons.bsv ends the program with exit code 1");
        expect(VisibleTextRows() == "Error : can't find all data files !\n",
               "a damaged icons.bsv gives the data-files message");
        expect(screenBlank(), "nothing is drawn before the data-files message");
    } else {
        expect(!exitCode, "sound data files start the editor");
        expect(machine.mode == DisplayMode::graphics && !screenBlank(), "the screen is drawn");
    }
    return 0;
}
