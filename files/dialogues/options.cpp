/*
 * Moves three on/off options between the editor state and a small file of 16-bit words. Loading
 * reads up to six bytes, turns each word into 0 or 1 and stores the results in editor; a reported
 * failure leaves the buffer empty, which parses as all off. Saving reads the existing file first,
 * lays the three words over its start and replaces it, so that later bytes survive.
 */
#include "files/dialogues/options.h"

#include <algorithm>
#include <vector>

#include "editor/core/editor.h"
#include "files/dialogues/file_error_report.h"
#include "platform/dos/numbered_files.h"
#include "platform/machine/console.h"
#include "platform/machine/mouse.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr const char* optionsFileName = "PIXMINT.CFG";
constexpr int optionsFileNumber = 1;

// An options file longer than this is no options file; SAVE OPTIONS keeps the bytes after the
// three words of any shorter one.
constexpr std::size_t longestOptionsFile = 65536;

}  // namespace

OptionWords parseOptions(std::span<const std::uint8_t> bytes) {
    auto word = [&](std::size_t at) {
        // Both bytes are tested because the low one alone can be 0 in a word that is set: the
        // bytes 0, 1 make 256 and give 1.
        const int low = at < bytes.size() ? bytes[at] : 0;
        const int high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
        return (low | high) != 0 ? 1 : 0;
    };
    return {word(0), word(2), word(4)};
}

namespace {

std::vector<std::uint8_t> readOptionsFile() {
    try {
        return ReadFileStart(optionsFileName, 6);
    } catch (const PlatformError& error) {
        // Only a missing file is dealt with here; other failures go up to readOptions, which
        // reports them.
        if (error.number() != error_number::fileNotFound) throw;
    }
    // A missing file is created empty and stays behind; one that cannot be created (a read-only
    // directory) leaves the options 0 all the same.
    try {
        FileOpen(optionsFileNumber, optionsFileName);
        FileClose(optionsFileNumber);
    } catch (const PlatformError&) {
    }
    return {};
}

}  // namespace

void readOptions() {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = readOptionsFile();
    } catch (const PlatformError& error) {
        reportFileErrorAndWait(error, "All options start off.");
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
        bytes = ReadWholeFile(optionsFileName, longestOptionsFile);
    } catch (const PlatformError& error) {
        if (error.number() != error_number::fileNotFound) throw;
    }
    // Pads a missing or short file with zeros to six bytes and never cuts a longer one, so that
    // the indexes 0 to 5 written below exist.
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
        // The pointer stays hidden while the report is on the screen and comes back after the key
        // press.
        MouseHide();
        ClearDisplay();
        reportFileErrorAndWait(error, "The options were not saved.");
        MouseShow();
    }
}
