#include "platform/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/file_faults.h"

namespace {

// Every call of the C library that opens, reads, writes, flushes, renames, closes or deletes a
// file goes through one of these, so that a test can make any one of them fail
// (platform/system/file_faults.h).
bool failureInjected(FileCall call) {
    const int injected = InjectedFileFailure(call);
    if (injected != 0) errno = injected;
    return injected != 0;
}

int openAt(int directory, const std::string& path, int flags, mode_t mode = 0) {
    return failureInjected(FileCall::open) ? -1 : ::openat(directory, path.c_str(), flags, mode);
}

ssize_t readDescriptor(int descriptor, void* data, std::size_t size) {
    return failureInjected(FileCall::read) ? -1 : ::read(descriptor, data, size);
}

ssize_t writeDescriptor(int descriptor, const void* data, std::size_t size) {
    return failureInjected(FileCall::write) ? -1 : ::write(descriptor, data, size);
}

int syncDescriptor(int descriptor) {
    return failureInjected(FileCall::fsync) ? -1 : ::fsync(descriptor);
}

#ifdef __EMSCRIPTEN__
// The browser build's C library has no exclusive rename, nor a second name for a file. Its file
// system belongs to the one page and its one thread, so nothing can put a file under the new
// name between the look and the rename.
int renameWithoutReplacing(int directory, const char* from, const char* to) {
    struct stat info {};
    if (::fstatat(directory, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(directory, from, directory, to);
}
#else
int renameWithoutReplacing(int directory, const char* from, const char* to) {
    return ::renameat2(directory, from, directory, to, RENAME_NOREPLACE);
}
#endif

// Within one directory; unless it may replace, the new name must not exist yet.
int renameAt(int directory, const std::string& from, const std::string& to, bool replace) {
    if (failureInjected(FileCall::rename)) return -1;
    return replace ? ::renameat(directory, from.c_str(), directory, to.c_str())
                   : renameWithoutReplacing(directory, from.c_str(), to.c_str());
}

// A second name for a file, as exclusive as a rename that replaces nothing.
int linkAt(int directory, const std::string& from, const std::string& to) {
    if (failureInjected(FileCall::rename)) return -1;
    return ::linkat(directory, from.c_str(), directory, to.c_str(), 0);
}

int unlinkAt(int directory, const std::string& path) {
    return failureInjected(FileCall::unlink) ? -1 : ::unlinkat(directory, path.c_str(), 0);
}

[[noreturn]] void refuseNotRegular(const std::string& what, mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "a directory"
                       : S_ISFIFO(mode)                 ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something else";
    throw PlatformError(error_number::pathFileAccessError,
                        what + ": not a regular file (" + kind + ")");
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// "" or the directory part of a path with its slash.
std::string directoryPrefix(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string directoryOf(const std::string& path) {
    const std::string prefix = directoryPrefix(path);
    return prefix.empty() ? "." : prefix;
}

std::string baseOf(const std::string& path) {
    return path.substr(directoryPrefix(path).size());
}

// The kernel's protection of links in shared directories (fs.protected_symlinks), kept whether
// the kernel keeps it or not: in a directory that anybody may write to and that has the sticky
// bit, a link is followed only when it is the follower's own or that of the directory's owner.
// Without it, another user could plant a link under a name about to be written and have the
// owner's own file at the link's end overwritten.
bool mayFollow(const std::string& link, const struct stat& linkInfo) {
    if (linkInfo.st_uid == ::geteuid()) return true;
    struct stat directory {};
    if (::stat(directoryOf(link).c_str(), &directory) != 0) return false;
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || directory.st_uid == linkInfo.st_uid;
}

// Where a name's links lead: the last name, which is no link, and what it is when it exists.
struct LinkEnd {
    std::string path;
    bool exists = false;
    struct stat info {};
};

LinkEnd followLinks(const std::string& name, const std::string& what) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        LinkEnd end{path};
        if (::lstat(path.c_str(), &end.info) != 0) {
            if (errno == ENOENT) return end;
            FailWithErrno(what);
        }
        if (!S_ISLNK(end.info.st_mode)) {
            end.exists = true;
            return end;
        }
        if (!mayFollow(path, end.info)) {
            throw PlatformError(error_number::permissionDenied,
                                what + ": a link that another user made in a shared directory " +
                                    "is not followed");
        }
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) FailWithErrno(what);
        if (static_cast<std::size_t>(length) == sizeof target) {
            errno = ENAMETOOLONG;
            FailWithErrno(what);
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : directoryPrefix(path) + next;
    }
    errno = ELOOP;
    FailWithErrno(what);
}

// Opens the file at the link's end, which must be a regular file, without waiting: the check is
// made again on what was opened, in case the name was changed in between.
int openRegular(const LinkEnd& end, int flags, const std::string& what) {
    if (!end.exists) {
        errno = ENOENT;
        FailWithErrno(what);
    }
    if (!S_ISREG(end.info.st_mode)) refuseNotRegular(what, end.info.st_mode);
    const int descriptor =
        openAt(AT_FDCWD, end.path, flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) FailWithErrno(what);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        CloseDescriptor(descriptor);
        refuseNotRegular(what, opened.st_mode);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

}  // namespace

// The descriptor is released even when the close fails.
int CloseDescriptor(int descriptor) {
    const int result = ::close(descriptor);
    return failureInjected(FileCall::close) ? -1 : result;
}

// `what` says what failed and names the file as the user knows it: "cannot open SHIP.SPR".
[[noreturn]] void FailWithErrno(const std::string& what) {
    const int saved = errno;
    throw PlatformError(ErrorNumberOfErrno(saved), what + ": " + std::strerror(saved));
}

void CheckFileName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw PlatformError(error_number::badFileName, "bad file name");
    }
}

void WriteToDescriptor(int descriptor, const std::uint8_t* data, std::size_t size,
                       const std::string& what) {
    while (size > 0) {
        const ssize_t written = writeDescriptor(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            // The descriptor is open, so a bad descriptor means the file was opened read-only.
            if (errno == EBADF)
                throw PlatformError(error_number::permissionDenied, what + ": read-only");
            FailWithErrno(what);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::size_t ReadFromDescriptor(int descriptor, std::uint8_t* data, std::size_t size,
                               const std::string& what) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = readDescriptor(descriptor, data + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            FailWithErrno(what);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

int OpenForReading(const std::string& path) {
    const std::string what = "cannot open " + path;
    return openRegular(followLinks(path, what), O_RDONLY, what);
}

// Opens for reading and writing, creating a missing file; an existing file that may only be
// read is opened for reading.
int OpenForWriting(const std::string& path) {
    const std::string what = "cannot open " + path;
    for (int attempt = 0;; ++attempt) {
        const LinkEnd end = followLinks(path, what);
        if (end.exists) {
            try {
                return openRegular(end, O_RDWR, what);
            } catch (const PlatformError& error) {
                if (error.number() != error_number::permissionDenied) throw;
            }
            return openRegular(end, O_RDONLY, what);
        }
        const int descriptor =
            openAt(AT_FDCWD, end.path,
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor >= 0) return descriptor;
        // Made by someone else in between: look at it again.
        if (errno == EEXIST && attempt < 3) continue;
        // Creating can only miss when a directory on the way is missing.
        if (errno == ENOENT) {
            throw PlatformError(error_number::pathNotFound, what + ": path not found");
        }
        FailWithErrno(what);
    }
}

int ErrorNumberOfErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return error_number::fileNotFound;
        case ENOTDIR:
            return error_number::pathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return error_number::permissionDenied;
        case EISDIR:
        case ETXTBSY:
        case EBUSY:
        case ELOOP:
            return error_number::pathFileAccessError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return error_number::diskFull;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return error_number::badFileName;
        case EMFILE:
        case ENFILE:
            return error_number::tooManyFiles;
        case ENOMEM:
            return error_number::outOfMemory;
        case EBADF:
            return error_number::badFileNumber;
        case ENXIO:
        case ENODEV:
            return error_number::diskNotReady;
        default:
            return error_number::deviceError;
    }
}

std::string ResolveFileName(const std::string& name) {
    if (name.empty() || exists(name)) return name;
    const std::string directory = directoryOf(name);
    const std::string base = baseOf(name);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return name;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, base.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.size() != 1) return name;
    return directoryPrefix(name) + matches.front();
}

void FileDelete(const std::string& name) {
    CheckFileName(name);
    const std::string path = ResolveFileName(name);
    if (unlinkAt(AT_FDCWD, path) != 0) FailWithErrno("cannot delete " + path);
}

namespace {

// Temporary files are named ".pixmint-PID-XXXXXX": the process that writes them, then six
// random letters. A name that another user planted cannot be taken for one, as every temporary
// is made new and exclusively, and the process number tells which ones a killed run left.
constexpr std::string_view temporaryPrefix = ".pixmint-";
constexpr std::size_t randomLetters = 6;

std::string temporaryName() {
    std::string letters = InjectedTemporaryLetters();
    if (letters.empty()) letters = RandomLetters(randomLetters);
    return std::string(temporaryPrefix) + std::to_string(::getpid()) + "-" + letters;
}

// The process that made a temporary file of ours, or nothing when the name is not exactly one
// this program writes.
std::optional<pid_t> makerOfTemporary(std::string_view name) {
    if (!name.starts_with(temporaryPrefix)) return std::nullopt;
    return ProcessOfNamePart(name.substr(temporaryPrefix.size()), randomLetters);
}

// Another process that is still running may be writing it. This process writes one file at a
// time, so a temporary of its own number was left by a failure before.
bool makerRuns(pid_t maker) {
    return maker > 0 && maker != ::getpid() && (::kill(maker, 0) == 0 || errno == EPERM);
}

// Removes the temporary files that runs killed while they wrote left in the directory: our
// names, regular files of our user, made by a process that no longer runs. Best effort: what
// cannot be removed now goes with a later write.
void removeLeftTemporaries(int directory) {
    const int listing = openAt(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(entries)) {
        const auto maker = makerOfTemporary(entry->d_name);
        if (!maker || makerRuns(*maker)) continue;
        struct stat info {};
        if (::fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            left.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const std::string& name : left) unlinkAt(directory, name);
}

int createTemporary(int directory, std::string& name, const std::string& what) {
    for (int tries = 0; tries < 100; ++tries) {
        name = temporaryName();
        const int file =
            openAt(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file >= 0) return file;
        if (errno != EEXIST) FailWithErrno(what);
    }
    FailWithErrno(what);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct Descriptor {
    int value = -1;
    ~Descriptor() {
        if (value >= 0) CloseDescriptor(value);
    }
};

// Puts the finished temporary in the file's place. False when the name no longer holds what was
// checked (or, for a new file, something appeared under it): the caller looks again.
bool moveIntoPlace(int directory, const std::string& temporary, const std::string& base,
                   const LinkEnd& end, const std::string& what) {
    if (end.exists) {
        struct stat now {};
        if (::fstatat(directory, base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(now.st_mode) || now.st_dev != end.info.st_dev || now.st_ino != end.info.st_ino)
            return false;
        if (renameAt(directory, temporary, base, true) != 0) FailWithErrno(what);
        return true;
    }
    if (renameAt(directory, temporary, base, false) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) FailWithErrno(what);
    // A file system that cannot rename without replacing: a second name is just as exclusive.
    if (linkAt(directory, temporary, base) != 0) {
        if (errno == EEXIST) return false;
        FailWithErrno(what);
    }
    unlinkAt(directory, temporary);
    return true;
}

// One try at the replacement; false when the name changed under it, with nothing written. The
// replacement gets the mode given, or else the replaced file's (a new file's: the usual).
bool replaceOnce(const std::string& path, std::span<const std::uint8_t> bytes,
                 const std::string& what, std::optional<mode_t> mode) {
    const LinkEnd end = followLinks(path, what);
    if (end.exists && !S_ISREG(end.info.st_mode)) refuseNotRegular(what, end.info.st_mode);
    const std::string base = baseOf(end.path);
    Descriptor directory{
        openAt(AT_FDCWD, directoryOf(end.path), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (directory.value < 0) FailWithErrno(what);
    // A directory that lets the file be replaced by a rename does not make a write-protected
    // file writable.
    if (end.exists && ::faccessat(directory.value, base.c_str(), W_OK, AT_EACCESS) != 0)
        FailWithErrno(what);
    removeLeftTemporaries(directory.value);
    std::string temporary;
    int file = createTemporary(directory.value, temporary, what);
    try {
        const mode_t replacementMode = mode         ? *mode
                                       : end.exists ? end.info.st_mode & 07777
                                                    : newFileMode();
        if (::fchmod(file, replacementMode) != 0) FailWithErrno(what);
        WriteToDescriptor(file, bytes.data(), bytes.size(), what);
        if (syncDescriptor(file) != 0) FailWithErrno(what);
        const int closed = CloseDescriptor(file);
        file = -1;
        if (closed != 0) FailWithErrno(what);
        if (!moveIntoPlace(directory.value, temporary, base, end, what)) {
            unlinkAt(directory.value, temporary);
            return false;
        }
    } catch (...) {
        if (file >= 0) CloseDescriptor(file);
        unlinkAt(directory.value, temporary);
        throw;
    }
    // Best effort: some file systems refuse to flush a directory.
    syncDescriptor(directory.value);
    return true;
}

std::vector<std::uint8_t> readFromStart(const std::string& name, std::size_t most) {
    FileReader reader(name);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> chunk(std::min<std::size_t>(most, 65536));
    while (bytes.size() < most) {
        const std::size_t want = std::min(chunk.size(), most - bytes.size());
        const std::size_t got = reader.read({chunk.data(), want});
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want) break;
    }
    return bytes;
}

void replaceContents(const std::string& name, std::span<const std::uint8_t> bytes,
                     std::optional<mode_t> mode) {
    CheckFileName(name);
    const std::string what = "cannot write " + name;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (replaceOnce(ResolveFileName(name), bytes, what, mode)) return;
    }
    throw PlatformError(error_number::pathFileAccessError,
                        what + ": the name kept changing while it was written");
}

}  // namespace

void ReplaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes) {
    replaceContents(name, bytes, std::nullopt);
}

void ReplacePrivateFileContents(const std::string& name, std::span<const std::uint8_t> bytes) {
    replaceContents(name, bytes, 0600);
}

std::optional<pid_t> ProcessOfNamePart(std::string_view part, std::size_t letters) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetterOrDigit = [&](char c) {
        return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    const auto dash = part.find('-');
    if (dash == std::string_view::npos || dash == 0 || part.front() == '0') return std::nullopt;
    const std::string_view number = part.substr(0, dash), tail = part.substr(dash + 1);
    if (!std::all_of(number.begin(), number.end(), isDigit) || tail.size() != letters ||
        !std::all_of(tail.begin(), tail.end(), isLetterOrDigit))
        return std::nullopt;
    pid_t process = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), process);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return process;
}

std::string RandomLetters(std::size_t count) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    std::vector<unsigned char> random(count);
    if (count > 256 || ::getentropy(random.data(), random.size()) != 0) {
        // No random source: a name that is still new to this process; O_EXCL does the rest.
        for (std::size_t i = 0; i < count; ++i)
            random[i] = static_cast<unsigned char>((++counter * 2654435761u) >> (i % 8 * 4));
    }
    std::string name;
    for (const unsigned char c : random) name += letters[c % (sizeof letters - 1)];
    return name;
}

std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t most) {
    return readFromStart(name, most);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& name, std::size_t most) {
    std::vector<std::uint8_t> bytes = readFromStart(name, std::min(most, SIZE_MAX - 1) + 1);
    if (bytes.size() > most) {
        throw PlatformError(error_number::badFileMode, "cannot read " + ResolveFileName(name) +
                                                           ": longer than " + std::to_string(most) +
                                                           " bytes");
    }
    return bytes;
}

FileReader::FileReader(const std::string& name) {
    CheckFileName(name);
    name_ = ResolveFileName(name);
    descriptor_ = OpenForReading(name_);
}

FileReader::~FileReader() {
    CloseDescriptor(descriptor_);
}

std::size_t FileReader::read(std::span<std::uint8_t> bytes) {
    return ReadFromDescriptor(descriptor_, bytes.data(), bytes.size(), "cannot read " + name_);
}

void FileReader::skip(std::uint64_t count) {
    if (::lseek(descriptor_, static_cast<off_t>(count), SEEK_CUR) < 0)
        FailWithErrno("cannot read " + name_);
}

bool FileExists(const std::string& name) {
    return !name.empty() && exists(ResolveFileName(name));
}

bool SameExistingFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    return !first.empty() && !second.empty() && ::stat(ResolveFileName(first).c_str(), &a) == 0 &&
           ::stat(ResolveFileName(second).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
