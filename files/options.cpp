/*
 * Keeps the editor's display options in a small file of 16-bit words. Reading copies them into the
 * shared editor state, and saving writes that state back over the first six bytes.
 */
#include "files/options.h"

#include <algorithm>
#include <vector>

#include "editor/editor.h"
#include "files/file_error_report.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mouse.h"

namespace {

constexpr const char* optionsFileName = "PIXMINT.CFG";
constexpr int optionsFileNumber = 1;

}  // namespace

OptionWords parseOptions(std::span<const std::uint8_t> bytes) {
    // Any non-zero word becomes 1, and bytes missing from a short file count as 0.
    auto word = [&](std::size_t at) {
        const int low = at < bytes.size() ? bytes[at] : 0;
        const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
        return (low | high) != 0 ? 1 : 0;
    };
    return {word(0), word(2), word(4)};
}

void readOptions() {
    std::vector<std::uint8_t> bytes(6);
    try {
        FileOpen(optionsFileNumber, optionsFileName);
    } catch (const PlatformError&) {
        // A file that exists but would not open is a real error and is passed on.
        if (FileExists(optionsFileName)) throw;
        bytes.clear();  // missing and cannot be created: all options off
    }
    if (!bytes.empty()) {
        // Shrinks the buffer to what was read, so an empty file leaves every option off.
        bytes.resize(FileReadBytes(optionsFileNumber, bytes));
        FileClose(optionsFileNumber);
    }
    const OptionWords words = parseOptions(bytes);
    editor.showGrid = words.showGrid;
    editor.showSolids = words.showSolids;
    editor.showMouseLocation = words.showMouseLocation;
}

namespace {

void writeOptionsFile() {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(optionsFileName);
    } catch (const PlatformError& error) {
        // Only a missing file may count as empty; going on after another failure would lose the
        // bytes kept below.
        if (error.number() != error_number::fileNotFound) throw;
    }
    // Grows a short file to six bytes and keeps whatever a longer one holds after them.
    bytes.resize(std::max<std::size_t>(bytes.size(), 6));
    const int words[3] = {editor.showGrid, editor.showSolids, editor.showMouseLocation};
    for (int i = 0; i < 3; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>((words[i] >> 8) & 0xFF);
    }
    ReplaceFileContents(optionsFileName, bytes);
}

}  // namespace

void saveOptions() {
    try {
        writeOptionsFile();
    } catch (const PlatformError& error) {
        MouseHide();
        ClearDisplay();
        reportFileErrorAndWait(error, "The options were not saved.");
        MouseShow();
    }
}
