#include "platform/system/state_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

// The variable's value when it is set to an absolute path.
const char* absolutePathIn(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

[[noreturn]] void failWithErrno(const std::string& what) {
    const int saved = errno;
    throw PlatformError(ErrorNumberOfErrno(saved), what + ": " + std::strerror(saved));
}

#ifndef __EMSCRIPTEN__
std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool ownedByUserOrRoot(const struct stat& info) {
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

// What is wrong with one folder of the path, the state folder itself (last) or one above it.
std::optional<std::string> folderProblem(const std::string& path, const struct stat& info,
                                         bool last) {
    if (!S_ISDIR(info.st_mode)) return path + " is not a folder.";
    const bool ownerFits = last ? info.st_uid == ::geteuid() : ownedByUserOrRoot(info);
    if (!ownerFits) {
        return path + " belongs to another user (" + std::to_string(info.st_uid) + ").";
    }
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Where anybody may write but the sticky bit is set, only the owner of a name may rename or
    // remove it, so a folder made there stays the user's.
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    if (othersWrite && (last || !sticky)) {
        return path + " may be written by others (mode " + octal(info.st_mode) + ").";
    }
    return std::nullopt;
}

// The path's parts, without empty ones and ".".
std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}
#endif

}  // namespace

std::string StateDirectory() {
    if (const char* state = absolutePathIn("XDG_STATE_HOME"))
        return std::string(state) + "/pixmint";
    if (const char* home = absolutePathIn("HOME"))
        return std::string(home) + "/.local/state/pixmint";
    throw PlatformError(error_number::pathNotFound, "no home folder: HOME is not set");
}

#ifdef __EMSCRIPTEN__
// The browser's file system belongs to the one page: there is no other user, and every file
// has the same owner and the same wide modes.
std::optional<std::string> PrivateFolderProblem(const std::string&) {
    return std::nullopt;
}
#else
std::optional<std::string> PrivateFolderProblem(const std::string& folder) {
    if (!folder.starts_with('/')) return folder + " is not an absolute path.";
    // The parts still to walk, the next one last; a link's target takes the link's place.
    const std::vector<std::string> parts = partsOf(folder);
    std::vector<std::string> pending(parts.rbegin(), parts.rend());
    std::string reached;  // the folder walked to so far, links resolved; "" for the root
    struct stat info {};
    for (int links = 0; !pending.empty();) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == "..") {
            reached = reached.substr(0, reached.find_last_of('/'));
            continue;
        }
        const std::string above = reached.empty() ? "/" : reached;
        if (::lstat(above.c_str(), &info) != 0) {
            return above + " cannot be looked at: " + std::strerror(errno) + ".";
        }
        if (auto problem = folderProblem(above, info, false)) return problem;
        const std::string path = reached + "/" + part;
        if (::lstat(path.c_str(), &info) != 0) {
            // What is missing is made for the user alone.
            if (errno == ENOENT) return std::nullopt;
            return path + " cannot be looked at: " + std::strerror(errno) + ".";
        }
        if (!S_ISLNK(info.st_mode)) {
            reached = path;
            continue;
        }
        if (!ownedByUserOrRoot(info)) {
            return path + " is a link of another user (" + std::to_string(info.st_uid) + ").";
        }
        std::vector<char> target(4096);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (++links > 40 || length <= 0 || static_cast<std::size_t>(length) == target.size())
            return path + " is a link that cannot be followed.";
        const std::string next(target.data(), static_cast<std::size_t>(length));
        const std::vector<std::string> nextParts = partsOf(next);
        pending.insert(pending.end(), nextParts.rbegin(), nextParts.rend());
        if (next.starts_with('/')) reached.clear();
    }
    const std::string last = reached.empty() ? "/" : reached;
    if (::lstat(last.c_str(), &info) != 0) {
        return last + " cannot be looked at: " + std::strerror(errno) + ".";
    }
    return folderProblem(last, info, true);
}
#endif

void MakeFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            failWithErrno("cannot make the folder " + folder);
        if (end == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) failWithErrno("cannot make the folder " + path);
    if (!S_ISDIR(info.st_mode)) {
        throw PlatformError(error_number::pathFileAccessError, path + " is not a folder");
    }
}

std::string WorkingDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) failWithErrno("cannot tell the current folder");
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string AbsolutePath(const std::string& name) {
    return name.starts_with('/') ? name : WorkingDirectory() + "/" + name;
}
