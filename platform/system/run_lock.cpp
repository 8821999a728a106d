/*
 * Ties a lock to an open descriptor: make and takeOver lock the file with flock and hand the
 * descriptor to a RunLock, whose end closes it and so frees the lock. A move leaves -1 behind, so
 * that one object alone closes it. With -1 there is nothing to close or delete.
 */
#include "platform/system/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

// Exclusive, as a rename that replaces nothing; a file system without that refuses.
int renameIfFree(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // A plain rename would replace `to`, so a name already there is reported as EEXIST, as
    // renameat2 does.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}

}  // namespace

RunLock RunLock::make(const std::string& path) {
    const std::string what = "cannot make the lock " + path;
    // Made and locked under a name of its own first, then put in place.
    const std::string making = path + ".new";
    const int descriptor =
        ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) FailWithErrno(what);
    // The lock belongs to the open file, not to its name, so it survives the rename.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || renameIfFree(making, path) != 0) {
        // unlink and close may change errno, which FailWithErrno reads.
        const int saved = errno;
        ::unlink(making.c_str());
        ::close(descriptor);
        errno = saved;
        FailWithErrno(what);
    }
    return RunLock(descriptor, path);
}

std::optional<RunLock> RunLock::takeOver(const std::string& path) {
    const std::string what = "cannot look at the lock " + path;
    // O_NONBLOCK keeps the opening of a FIFO from waiting; the fstat check then refuses it.
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) return RunLock(-1, path);
        FailWithErrno(what);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(descriptor);
        throw PlatformError(error_number::pathFileAccessError,
                            what + ": not a regular file of this user");
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno;
        ::close(descriptor);
        // Another open file holds the lock, so its program still runs.
        if (saved == EWOULDBLOCK) return std::nullopt;
        errno = saved;
        FailWithErrno(what);
    }
    return RunLock(descriptor, path);
}

RunLock::RunLock(RunLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

RunLock::~RunLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// The file is deleted before the close, as the close frees the lock and another program could then
// take the file over.
void RunLock::remove() {
    if (descriptor_ < 0) return;
    ::unlink(path_.c_str());
    ::close(descriptor_);
    descriptor_ = -1;
}
