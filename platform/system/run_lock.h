#pragma once

#include <optional>
#include <string>

// A lock file that tells other programs that the one holding it still runs. The holder keeps it
// locked (flock) from its making to its end, and the kernel lets the lock go when the holder ends
// in any way, kill -9 included; a lock file nobody holds belongs to a program that is gone. The
// files are the user's own, in a folder of the user's alone (platform/system/state_directory.h).
//
//     RunLock mine = RunLock::make(path);           // this program runs
//     if (auto gone = RunLock::takeOver(other)) {   // the other program is gone
//         ...                                       // held until `gone` goes, or gone->remove()
//     }
class RunLock {
  public:
    // Makes the lock file under a name that must be free, already locked, so that nobody ever
    // finds it unlocked while its maker runs. Raises a PlatformError when it cannot.
    static RunLock make(const std::string& path);

    // The lock of a program that is gone, held from now on; nothing while another holds it (in
    // this process too). A missing lock file counts as gone, with nothing to hold. Raises a
    // PlatformError when the name is not a regular file of the user that can be opened.
    static std::optional<RunLock> takeOver(const std::string& path);

    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    // Lets the lock go; the file stays.
    ~RunLock();

    // Deletes the lock file while it is held, then lets it go. Best effort.
    void remove();

  private:
    RunLock(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    int descriptor_ = -1;
    std::string path_;
};
