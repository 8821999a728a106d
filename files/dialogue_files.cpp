#include "files/dialogue_files.h"

#include <cctype>

#include "platform/errors.h"
#include "platform/files.h"

bool openExistingFile(int number, const std::string& name) {
    try {
        FileOpen(number, name);
    } catch (const PlatformError&) {
        if (FileExists(name))
            throw;
        return false;
    }
    if (FileLength(number) > 0)
        return true;
    FileClose(number);
    FileDelete(name);
    return false;
}

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
