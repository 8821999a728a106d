/*
 * Turns the names a user types into the file dialogues into usable ones and deals with the files
 * behind them. Callers trim a name, put it in upper case and add an extension, then
 * openExistingFile tells whether the file is there. A true result leaves it open under its number,
 * and readAndCloseFile can then read it and free the number, on success and on failure.
 */
#include "files/dialogues/dialogue_files.h"

#include <cctype>

#include "files/dialogues/file_error_report.h"
#include "platform/dos/command.h"
#include "platform/dos/numbered_files.h"
#include "platform/machine/console.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

bool openExistingFile(int number, const std::string& name) {
    try {
        FileOpen(number, name, FileAccess::readOnly);
    } catch (const PlatformError& error) {
        if (error.number() == error_number::fileNotFound) return false;
        throw;
    }
    bool empty = false;
    try {
        std::uint8_t first = 0;
        // One byte is enough to tell an empty file, as the read then returns 0.
        empty = FileReadBytes(number, {&first, 1}) == 0;
        // Positions count from 1, so this undoes the test read and the caller starts at the first
        // byte.
        FileSeek(number, 1);
    } catch (const PlatformError&) {
        FileClose(number);
        throw;
    }
    if (!empty) return true;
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
    std::vector<std::uint8_t> bytes(most);
    try {
        FileSeek(number, 1);
        bytes.resize(FileReadBytes(number, bytes));
    } catch (const PlatformError&) {
        FileClose(number);
        throw;
    }
    FileClose(number);
    return bytes;
}

std::string withExtension(const std::string& name, const std::string& extension) {
    // Dots in folder names must not count: for "a.b/ship" the search starts at 4, finds no dot and
    // the extension is added.
    const auto slash = name.find_last_of('/');
    const auto lastPart = slash == std::string::npos ? 0 : slash + 1;
    return name.find('.', lastPart) == std::string::npos ? name + extension : name;
}

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upperCase(std::string text) {
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
