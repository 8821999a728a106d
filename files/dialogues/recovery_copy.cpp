#include "files/dialogues/recovery_copy.h"

#include <cctype>

#include "editor/core/editor.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/palette_files.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"
#include "platform/system/state_directory.h"

namespace {

constexpr std::size_t longestFolderPart = 40;

std::uint64_t fnv1a64(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// The last part of the folder's path in letters, digits, ".", "_" and "-" only.
std::string folderPart(const std::string& folder) {
    const std::string last = folder.substr(folder.find_last_of('/') + 1);
    std::string part;
    for (const char c : last.substr(0, longestFolderPart)) {
        const bool plain =
            std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
        part.push_back(plain ? c : '_');
    }
    return part.empty() ? "root" : part;
}

}  // namespace

std::string recoveryCopyPath() {
    const std::string folder = WorkingDirectory();
    // The hash in 16 hexadecimal digits, without printf, which the web page would carry for it.
    std::string hash(16, '0');
    std::uint64_t value = fnv1a64(folder);
    for (std::size_t at = hash.size(); at-- > 0; value >>= 4)
        hash[at] = "0123456789abcdef"[value & 15];
    return StateDirectory() + "/" + folderPart(folder) + "-" + hash + ".recovery";
}

RecoveredWork workInMemory() {
    RecoveredWork work;
    work.workingDirectory = WorkingDirectory();
    work.spriteFileName = editor.spriteFileName;
    work.spriteFilePath = editor.spriteFilePath;
    work.paletteFileName = editor.paletteFileName;
    work.fileLoaded = editor.fileLoaded;
    work.spriteCount = editor.spriteCount;
    work.currentSprite = editor.currentSprite;
    work.colours = colourRegisters();
    for (int n = 1; n <= std::max(editor.spriteCount, 1); ++n)
        work.sprites.push_back(spriteTable[n]);
    return work;
}

void writeRecoveryCopy(std::span<const std::uint8_t> bytes) {
    MakeFolders(StateDirectory());
    ReplaceFileContents(recoveryCopyPath(), bytes);
}

void removeRecoveryCopy() {
    const std::string path = recoveryCopyPath();
    if (FileExists(path)) FileDelete(path);
}

std::optional<std::variant<RecoveredWork, std::string>> readRecoveryCopy() {
    std::string path;
    try {
        path = recoveryCopyPath();
    } catch (const PlatformError&) {
        return std::nullopt;  // no state folder, so no copy either
    }
    std::vector<std::uint8_t> bytes;
    try {
        if (!FileExists(path)) return std::nullopt;
        // One byte more than the longest copy tells a copy that is too long.
        bytes = ReadFileStart(path, longestRecoveryCopy + 1);
    } catch (const PlatformError& error) {
        return describeFileError(error);
    }
    auto contents = parseRecoveryCopy(bytes);
    if (const auto* work = std::get_if<RecoveredWork>(&contents)) {
        if (work->workingDirectory != WorkingDirectory())
            return "it was made in another folder, " + work->workingDirectory + ".";
    }
    return contents;
}
