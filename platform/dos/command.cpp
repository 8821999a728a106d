/*
 * Carries out a command line by splitting it into blank-separated words and comparing them without
 * regard to letter case. RunCommand takes the verb off the front, then either lists matching names
 * on the console or copies one file's bytes over another's. The words are views into the caller's
 * text and become strings only where a file name is needed. A line that fits neither form ends in
 * refuse, which throws.
 */
#include "platform/dos/command.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine/console.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Splits off the first blank-separated word.
std::string_view firstWord(std::string_view& rest) {
    // Both the word and the remainder come back without outer blanks: " copy a b " gives "copy"
    // and leaves "a b". A blank line gives an empty word.
    rest = trim(rest);
    const auto end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

bool sameWord(std::string_view a, std::string_view b) {
    // Views need not end in a NUL, so the comparison is bounded by the length, which must be equal
    // first.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

[[noreturn]] void refuse(std::string_view commandLine) {
    throw PlatformError(error_number::badValue, "unknown command: " + std::string(commandLine));
}

void listDirectory(const std::string& pattern) {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) throw PlatformError(error_number::pathNotFound, "cannot list directory");
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        // FNM_PERIOD keeps names with a leading dot out unless the pattern spells the dot, so "*"
        // skips ".profile". The stat follows links, so a link to a regular file is listed too.
        if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0 &&
            ::stat(entry->d_name, &info) == 0 && S_ISREG(info.st_mode)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = ::strcasecmp(a.c_str(), b.c_str());
        // Names that differ only in case, such as "A.TXT" and "a.txt", fall back to byte order, so
        // the listing does not depend on the directory's own order.
        return order != 0 ? order < 0 : a < b;
    });
    for (const std::string& name : names) PrintText(name, true);
}

}  // namespace

void RunCommand(std::string_view commandLine) {
    std::string_view rest = commandLine;
    const std::string_view verb = firstWord(rest);
    if (sameWord(verb, "dir")) {
        const std::string_view pattern = firstWord(rest);
        if (pattern.empty() || !sameWord(rest, "/b")) refuse(commandLine);
        listDirectory(std::string(pattern));
    } else if (sameWord(verb, "copy")) {
        const std::string source(firstWord(rest));
        // The target may contain blanks: "copy a.tmp my file.pic" writes to "my file.pic".
        const std::string target(rest);
        if (source.empty() || target.empty()) refuse(commandLine);
        ReplaceFileContents(target, ReadWholeFile(source));
    } else {
        refuse(commandLine);
    }
}
