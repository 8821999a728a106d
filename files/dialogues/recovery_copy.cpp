#include "files/dialogues/recovery_copy.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "editor/core/editor.h"
#include "files/dialogues/file_error_report.h"
#include "files/dialogues/palette_files.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"
#include "platform/system/state_directory.h"

namespace {

constexpr std::size_t longestFolderPart = 40;
constexpr std::size_t editorLetters = 6;
constexpr std::string_view copyEnding = ".recovery";
constexpr std::string_view lockEnding = ".lock";

struct OwnCopy {
    std::string editor;  // "4711-Ab3dE9"
    std::optional<RunLock> lock;
};

OwnCopy own;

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

// What every copy of the current folder's work is named with first: "sprites-0123456789abcdef".
std::string folderStem() {
    const std::string folder = WorkingDirectory();
    // The hash in 16 hexadecimal digits, without printf, which the web page would carry for it.
    std::string hash(16, '0');
    std::uint64_t value = fnv1a64(folder);
    for (std::size_t at = hash.size(); at-- > 0; value >>= 4)
        hash[at] = "0123456789abcdef"[value & 15];
    return folderPart(folder) + "-" + hash;
}

std::string ownStem() {
    return StateDirectory() + "/" + folderStem() + "-" + own.editor;
}

// The part between the folder's stem and the ending of a name of this folder's copies or locks:
// "" for a copy of an earlier version, "-4711-Ab3dE9" for an editor's; nothing for other names.
std::optional<std::string> editorOfName(std::string_view name, const std::string& stem,
                                        std::string_view ending) {
    if (!name.starts_with(stem) || !name.ends_with(ending)) return std::nullopt;
    name.remove_prefix(stem.size());
    name.remove_suffix(ending.size());
    if (name.empty() && ending == copyEnding) return std::string();
    if (!name.starts_with('-') || !ProcessOfNamePart(name.substr(1), editorLetters))
        return std::nullopt;
    return std::string(name);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return names;
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

const char* kindOf(mode_t mode) {
    return S_ISLNK(mode)    ? "a link"
           : S_ISDIR(mode)  ? "a directory"
           : S_ISFIFO(mode) ? "a FIFO"
                            : "not a regular file";
}

// What the copy holds, or why it cannot be used.
std::variant<RecoveredWork, std::string> contentsOf(const std::string& path,
                                                    const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return std::string("it is ") + kindOf(info.st_mode) + ".";
    if (info.st_uid != ::geteuid())
        return "it belongs to another user (" + std::to_string(info.st_uid) + ").";
    std::vector<std::uint8_t> bytes;
    try {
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

std::string withEnding(const std::string& path, std::string_view from, std::string_view to) {
    return path.substr(0, path.size() - from.size()) + std::string(to);
}

// A lock whose editor is gone and left no copy goes. Raises a PlatformError when it cannot be
// looked at.
void removeLockWithoutCopy(const std::string& lock, const std::vector<std::string>& names) {
    const std::string copy = withEnding(lock, lockEnding, copyEnding);
    const std::string copyName = copy.substr(copy.find_last_of('/') + 1);
    if (std::binary_search(names.begin(), names.end(), copyName)) return;
    struct stat info {};
    if (::lstat(lock.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (auto gone = RunLock::takeOver(lock)) gone->remove();
}

// The copy with the nanosecond of its last change, its editor's lock held, when that editor is
// gone; nothing while it runs. Raises a PlatformError when the lock cannot be looked at.
std::optional<std::pair<std::int64_t, LeftCopy>> copyOfGoneEditor(const std::string& path) {
    auto lock = RunLock::takeOver(withEnding(path, copyEnding, lockEnding));
    if (!lock) return std::nullopt;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    const std::int64_t changed =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return std::pair{changed, LeftCopy{path, static_cast<std::int64_t>(info.st_mtime),
                                       contentsOf(path, info), std::move(*lock)}};
}

void makeOwnLock() {
    if (!own.lock) own.lock = RunLock::make(ownStem() + std::string(lockEnding));
}

}  // namespace

void beginRecoveryCopies() {
    own.lock.reset();
    own.editor = std::to_string(::getpid()) + "-" + RandomLetters(editorLetters);
}

std::optional<std::string> recoveryCopyProblem() {
    try {
        return PrivateFolderProblem(StateDirectory());
    } catch (const PlatformError& error) {
        return std::string(error.what()) + ".";
    }
}

std::string recoveryCopyPath() {
    return ownStem() + std::string(copyEnding);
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
    const std::string folder = StateDirectory();
    for (int look = 0; look < 2; ++look) {
        if (const auto problem = PrivateFolderProblem(folder))
            throw PlatformError(error_number::permissionDenied, *problem);
        // Looked at again once made.
        if (look == 0) MakeFolders(folder);
    }
    makeOwnLock();
    ReplacePrivateFileContents(recoveryCopyPath(), bytes);
}

void removeRecoveryCopy() {
    const std::string path = recoveryCopyPath();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) FileDelete(path);
}

void endRecoveryCopies() {
    if (!own.lock) return;
    struct stat info {};
    try {
        if (::lstat(recoveryCopyPath().c_str(), &info) != 0) own.lock->remove();
    } catch (const PlatformError&) {
        // No state folder any more: the lock goes with the process.
    }
    own.lock.reset();
}

std::vector<LeftCopy> copiesLeftInThisFolder() {
    std::vector<LeftCopy> copies;
    std::string folder;
    try {
        folder = StateDirectory();
    } catch (const PlatformError&) {
        return copies;
    }
    if (PrivateFolderProblem(folder)) return copies;
    const std::string stem = folderStem();
    const std::vector<std::string> names = namesIn(folder);
    // Each copy with the nanosecond of its last change, to put the newest first.
    std::vector<std::pair<std::int64_t, LeftCopy>> found;
    for (const std::string& name : names) {
        try {
            if (editorOfName(name, stem, lockEnding)) {
                removeLockWithoutCopy(folder + "/" + name, names);
            } else if (editorOfName(name, stem, copyEnding)) {
                if (auto copy = copyOfGoneEditor(folder + "/" + name))
                    found.push_back(std::move(*copy));
            }
        } catch (const PlatformError&) {
            // A lock that cannot be looked at: its copy is left for a later start.
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [changed, copy] : found) copies.push_back(std::move(copy));
    return copies;
}

void adoptRecoveryCopy(LeftCopy& copy) {
    makeOwnLock();
    const std::string path = recoveryCopyPath();
    if (::rename(copy.path.c_str(), path.c_str()) != 0)
        FailWithErrno("cannot take over " + copy.path);
    copy.path = path;
    copy.lock.remove();
}
