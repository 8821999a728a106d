/*
 * Opens, lists and reads files for the dialogues, and tidies file names. openExistingFile leaves
 * the number open when it returns true, and readAndCloseFile closes it whether or not the read
 * succeeds.
 */
#include "files/dialogue_files.h"

#include <algorithm>
#include <cctype>

#include "files/file_error_report.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"

bool openExistingFile(int number, const std::string& name) {
    // A missing name is not created only to be deleted again, so that no failure in between can
    // leave an empty file behind.
    if (!FileExists(name)) return false;
    try {
        FileOpen(number, name);
    } catch (const PlatformError&) {
        // The file may vanish between the check and the open; only then does a failed open count
        // as a missing file.
        if (FileExists(name)) throw;
        return false;
    }
    std::int32_t length = 0;
    try {
        length = FileLength(number);
    } catch (const PlatformError&) {
        FileClose(number);
        throw;
    }
    if (length > 0) return true;
    // An empty file counts as missing and goes, also when closing it fails.
    try {
        FileDelete(name);
    } catch (const PlatformError&) {
        FileClose(number);
        throw;
    }
    FileClose(number);
    return false;
}

void listFiles(const std::string& pattern) {
    try {
        RunCommand("dir " + pattern + " /b");
    } catch (const PlatformError& error) {
        PrintText(describeFileError(error), true);
    }
}

std::vector<std::uint8_t> readAndCloseFile(int number, std::size_t most) {
    std::vector<std::uint8_t> bytes;
    try {
        FileSeek(number, 1);
        // The first resize caps the length, so a 500-byte file with most at 300 asks for 300; the
        // second drops whatever the read did not fill.
        bytes.resize(std::min(static_cast<std::size_t>(FileLength(number)), most));
        bytes.resize(FileReadBytes(number, bytes));
    } catch (const PlatformError&) {
        FileClose(number);
        throw;
    }
    FileClose(number);
    return bytes;
}

std::string withExtension(const std::string& name, const std::string& extension) {
    return name.find('.') == std::string::npos ? name + extension : name;
}

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // For two blanks, AB and one blank, first is 2 and the last non-blank is at 3, so 3 - 2 + 1
    // keeps two characters.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upperCase(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
