/*
 * Offers files in two ways: under numbers, with positions that count from 1, and as whole files by
 * name. The numbered calls share machine.files, where a negative descriptor marks a closed entry,
 * so FileOpen has to come before reading, writing or seeking. Whole-file writes fill a temporary
 * file beside the target, sync it and rename it over the target, so the old content stays until
 * the new one is complete. Failures travel as -1 and errno up to failWithErrno, which turns them
 * into a PlatformError; steps in between must therefore preserve errno.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/machine.h"

namespace {

// Every call of the C library that touches a file goes through one of these, so that a test can
// make any one of them fail (platform/file_faults.h).
bool failureInjected(FileCall call) {
    // Zero lets the real call go ahead. Any other value becomes errno, so callers see the same -1
    // and errno as after a real failure.
    const int injected = InjectedFileFailure(call);
    if (injected != 0) errno = injected;
    return injected != 0;
}

int openPath(const std::string& path, int flags, mode_t mode = 0) {
    return failureInjected(FileCall::open) ? -1 : ::open(path.c_str(), flags, mode);
}

// mkstemp overwrites the trailing X characters in place, so afterwards the caller's string holds
// the name of the file created.
int makeTemporary(std::string& pattern) {
    return failureInjected(FileCall::open) ? -1 : ::mkstemp(pattern.data());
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

int renamePath(const std::string& from, const std::string& to) {
    return failureInjected(FileCall::rename) ? -1 : ::rename(from.c_str(), to.c_str());
}

// The descriptor is released even when the close fails.
int closeDescriptor(int descriptor) {
    const int result = ::close(descriptor);
    return failureInjected(FileCall::close) ? -1 : result;
}

int unlinkPath(const std::string& path) {
    return failureInjected(FileCall::unlink) ? -1 : ::unlink(path.c_str());
}

[[noreturn]] void failWithErrno(const std::string& what) {
    // Building the message may itself change errno, so one saved value serves both the error
    // number and the text.
    const int saved = errno;
    throw PlatformError(ErrorNumberOfErrno(saved), what + ": " + std::strerror(saved));
}

OpenFile& slot(int number) {
    // Numbers index the array directly, so entry 0 is never handed out and the array must reach
    // index maxOpenFiles.
    if (number < 1 || number > maxOpenFiles) {
        throw PlatformError(error_number::badFileNumber, "bad file number");
    }
    return machine.files[number];
}

OpenFile& openSlot(int number) {
    OpenFile& file = slot(number);
    if (file.descriptor < 0) throw PlatformError(error_number::badFileNumber, "file not open");
    return file;
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so a link whose target is missing still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

// A write may take only part of the data: if 6 of 10 bytes are accepted, the loop goes on with the
// remaining 4. An interrupted call is simply repeated.
void writeAll(OpenFile& file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = writeDescriptor(file.descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            // The descriptor is open, so a bad descriptor means the file was opened read-only.
            if (errno == EBADF) {
                throw PlatformError(error_number::permissionDenied, file.path + " is read-only");
            }
            failWithErrno("cannot write " + file.path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

// Folds the many errno values into the platform's few error numbers; those without a case, such as
// EIO or ELOOP, become deviceError. FileOpen overrides the ENOENT case, because there it points to
// a missing directory.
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
    // An exact match wins over names that differ in case, and an empty name is passed through for
    // the caller to reject.
    if (name.empty() || exists(name)) return name;
    const auto slash = name.find_last_of('/');
    // The slash stays with the directory so that "/x" is looked up in "/" and not in an empty
    // name. The directory part itself must be spelled exactly; only the last component is matched
    // without case.
    const std::string directory = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return name;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, base.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // No match, or several, leaves the name as given, so a file created under it gets the caller's
    // spelling. If "pics/" holds just "cat.PIC", "pics/CAT.pic" becomes "pics/cat.PIC"; if it also
    // holds "Cat.pic", the name stays unchanged.
    if (matches.size() != 1) return name;
    return slash == std::string::npos ? matches.front() : directory + matches.front();
}

void FileOpen(int number, const std::string& name) {
    OpenFile& file = slot(number);
    if (file.descriptor >= 0)
        throw PlatformError(error_number::fileAlreadyOpen, "file already open");
    // The system calls take C strings, so a NUL inside the name would cut it short and open a
    // different file.
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw PlatformError(error_number::badFileName, "bad file name");
    }
    const std::string path = ResolveFileName(name);
    // The umask takes its bits from 0666 when the file is created, and O_CLOEXEC keeps the
    // descriptor from passing to a program started with exec.
    int descriptor = openPath(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Looking for the file must not change the errno of the failed opening.
        const int refused = errno;
        if (exists(path)) {
            // A file that exists but refuses writing is opened for reading only. A later write
            // then fails with EBADF, which writeAll reports as permission denied.
            descriptor = openPath(path, O_RDONLY | O_CLOEXEC);
        } else {
            errno = refused;
        }
    }
    // Opening with O_CREAT can only miss when a directory on the way is missing.
    if (descriptor < 0 && errno == ENOENT) {
        throw PlatformError(error_number::pathNotFound, "cannot open " + path + ": path not found");
    }
    if (descriptor < 0) failWithErrno("cannot open " + path);
    struct stat info {};
    // A directory can be opened for reading, so a valid descriptor alone does not prove that this
    // is a file.
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        closeDescriptor(descriptor);
        throw PlatformError(error_number::pathFileAccessError, path + " is a directory");
    }
    file = {descriptor, path};
}

std::int32_t FileLength(int number) {
    OpenFile& file = openSlot(number);
    struct stat info {};
    if (::fstat(file.descriptor, &info) != 0) failWithErrno("cannot read " + file.path);
    // The result is a signed 32-bit number, so a file above 2147483647 bytes raises overflow
    // instead of wrapping to a wrong length.
    if (info.st_size > INT32_MAX)
        throw PlatformError(error_number::overflow, file.path + " too long");
    return static_cast<std::int32_t>(info.st_size);
}

std::int32_t FilePosition(int number) {
    OpenFile& file = openSlot(number);
    const off_t offset = ::lseek(file.descriptor, 0, SEEK_CUR);
    if (offset < 0) failWithErrno("cannot read " + file.path);
    return static_cast<std::int32_t>(offset + 1);
}

void FileSeek(int number, std::int32_t position) {
    OpenFile& file = openSlot(number);
    if (position < 1) throw PlatformError(error_number::badValue, "bad file position");
    // Position 1 is offset 0. Seeking beyond the end is allowed and does not lengthen the file; a
    // later write there does, and the gap reads as zeros.
    if (::lseek(file.descriptor, position - 1, SEEK_SET) < 0)
        failWithErrno("cannot seek " + file.path);
}

std::size_t FileReadBytes(int number, std::span<std::uint8_t> bytes) {
    OpenFile& file = openSlot(number);
    std::size_t done = 0;
    // One read may deliver less than was asked for, so only a result of 0 counts as the end. With
    // 3 bytes left and a span of 8, the loop ends with done at 3 and the other 5 are zeroed below.
    while (done < bytes.size()) {
        const ssize_t got =
            readDescriptor(file.descriptor, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            failWithErrno("cannot read " + file.path);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), 0);
    return done;
}

std::uint8_t FileReadByte(int number) {
    std::uint8_t value = 0;
    FileReadBytes(number, {&value, 1});
    return value;
}

std::int16_t FileReadWord(int number) {
    std::uint8_t bytes[2] = {};
    FileReadBytes(number, bytes);
    // The low byte comes first: 34 12 gives 0x1234. If just one byte is left in the file, the high
    // byte is 0.
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

void FileWriteBytes(int number, std::span<const std::uint8_t> bytes) {
    writeAll(openSlot(number), bytes.data(), bytes.size());
}

void FileWriteByte(int number, std::uint8_t value) {
    FileWriteBytes(number, {&value, 1});
}

void FileWriteWord(int number, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(bits & 0xFF),
                                   static_cast<std::uint8_t>(bits >> 8)};
    FileWriteBytes(number, bytes);
}

void FileClose(int number) {
    OpenFile& file = slot(number);
    if (file.descriptor < 0) return;
    const int result = closeDescriptor(file.descriptor);
    const int saved = errno;
    const std::string path = file.path;
    file = {};
    // The errno of the close is put back because copying the path and resetting the entry may have
    // changed it. The number is free again even when the failure is raised below.
    errno = saved;
    if (result != 0 && errno != EINTR) failWithErrno("cannot close " + path);
}

void FileCloseAll() {
    for (int number = 1; number <= maxOpenFiles; ++number) {
        if (machine.files[number].descriptor >= 0) FileClose(number);
    }
}

void FileDelete(const std::string& name) {
    if (name.empty()) throw PlatformError(error_number::badFileName, "bad file name");
    const std::string path = ResolveFileName(name);
    // unlink removes the name itself, so deleting a link leaves the file it points to in place.
    if (unlinkPath(path) != 0) failWithErrno("cannot delete " + path);
}

namespace {

// Follows symbolic links to the file that a write should replace.
std::string followLinks(std::string path) {
    // The bound ends a circle of links such as a to b and b to a, which would otherwise be
    // followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        // readlink writes no terminating NUL, so one byte of the buffer is kept back for it.
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return path;  // not a link (or gone): the path itself
        target[length] = '\0';
        if (target[0] == '/') {
            path = target;
        } else {
            // A relative target counts from the directory of the link, not from the current one:
            // "d/a" pointing to "../x" becomes "d/../x".
            const auto slash = path.find_last_of('/');
            path =
                (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
    }
    // No system call has failed here, so errno is set by hand for failWithErrno to report.
    errno = ELOOP;
    failWithErrno("cannot follow " + path);
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// What a name in the same directory as the path starts with: "" or the directory and its slash.
std::string directoryPrefix(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A file that may not be written is not replaced either, although its directory would allow the
// rename.
void refuseWriteProtected(const std::string& target) {
    // AT_EACCESS tests with the effective user and group, the ones that count when a file is
    // opened. A target that does not exist yet passes.
    if (exists(target) && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        failWithErrno("cannot write " + target);
}

// A rename is an entry in the directory, so it is the directory that must be synced for the new
// name to survive a crash. The replacement has already happened by then, so failures are not
// raised.
void syncDirectory(const std::string& directory) {
    const int descriptor = openPath(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    syncDescriptor(descriptor);  // best effort: some file systems refuse to sync a directory
    closeDescriptor(descriptor);
}

// The permission bits a replacement gets: those of the file it replaces, or the ones a newly
// created file would get.
mode_t modeFor(const std::string& target) {
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void renameOver(const std::string& source, const std::string& target) {
    if (renamePath(source, target) != 0) failWithErrno("cannot replace " + target);
    syncDirectory(directoryOf(target));
}

}  // namespace

void ReplaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes) {
    // Links are resolved first, because a rename onto a link would replace the link and leave the
    // file behind it unchanged.
    const std::string target = followLinks(ResolveFileName(name));
    refuseWriteProtected(target);
    // The temporary file shares the target's directory, since a rename cannot cross from one file
    // system to another.
    std::string temporary = directoryPrefix(target) + ".pixmint-XXXXXX";
    const int descriptor = makeTemporary(temporary);
    if (descriptor < 0) failWithErrno("cannot write in " + directoryOf(target));
    OpenFile file{descriptor, temporary};
    try {
        // mkstemp creates the file readable and writable by its owner alone, so the mode has to be
        // set before the file takes the target's place.
        if (::fchmod(descriptor, modeFor(target)) != 0) failWithErrno("cannot write " + temporary);
        writeAll(file, bytes.data(), bytes.size());
        // The content must reach the disk before the rename; otherwise a crash could leave the
        // target's name on incomplete data.
        if (syncDescriptor(descriptor) != 0) failWithErrno("cannot write " + temporary);
        const int closed = closeDescriptor(descriptor);
        // This tells the handler below that the descriptor is gone, even if the close reported a
        // failure, so that it is not closed twice.
        file.descriptor = -1;
        if (closed != 0) failWithErrno("cannot write " + temporary);
        renameOver(temporary, target);
    } catch (...) {
        if (file.descriptor >= 0) closeDescriptor(file.descriptor);
        // Each failure on the way removes the temporary file and passes the original error on.
        unlinkPath(temporary);
        throw;
    }
}

// Moves by a rename where possible, which leaves the content where it is, and falls back to
// copying and deleting between file systems.
void MoveFileOver(const std::string& source, const std::string& target) {
    const std::string from = ResolveFileName(source);
    const std::string to = followLinks(ResolveFileName(target));
    refuseWriteProtected(to);
    const int descriptor = openPath(from, O_RDWR | O_CLOEXEC);
    if (descriptor < 0) failWithErrno("cannot open " + from);
    // The moved file keeps its own mode through a rename, so it is given the target's beforehand.
    // The sync comes before the rename for the same reason as in ReplaceFileContents.
    const bool synced = ::fchmod(descriptor, modeFor(to)) == 0 && syncDescriptor(descriptor) == 0;
    // The close may overwrite the errno of the step that failed.
    const int saved = errno;
    closeDescriptor(descriptor);
    if (!synced) {
        errno = saved;
        failWithErrno("cannot write " + from);
    }
    if (renamePath(from, to) == 0) {
        syncDirectory(directoryOf(to));
        return;
    }
    if (errno != EXDEV) failWithErrno("cannot replace " + to);
    // The target lies on another file system: its content is replaced in its own directory.
    ReplaceFileContents(to, ReadWholeFile(from));
    // The source goes last: if replacing the target throws, the source is still there.
    if (unlinkPath(from) != 0) failWithErrno("cannot delete " + from);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& name) {
    const std::string path = ResolveFileName(name);
    const int descriptor = openPath(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) failWithErrno("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    // Reads until the end instead of asking for the size first, so a file that grows meanwhile is
    // still read to its end.
    for (;;) {
        const ssize_t got = readDescriptor(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int saved = errno;
            closeDescriptor(descriptor);
            errno = saved;
            failWithErrno("cannot read " + path);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    closeDescriptor(descriptor);
    return bytes;
}

bool FileExists(const std::string& name) {
    // The name is matched as in opening, so a file whose name differs only in case is found if it
    // is the sole match. Directories count as well.
    return !name.empty() && exists(ResolveFileName(name));
}
