#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files of the operating system, taken with care: whole-file reads and replacements, and the
// opening of single files for the numbered files of platform/dos/numbered_files.h. Every failure
// raises a PlatformError with the number of the failure and a text that names it in words, with
// the file under the name the caller gave.
//
// Names are given to the file system as they are; when that exact name does not exist, a name in
// the same directory that differs only in letter case is used if there is exactly one.
//
// Files from outside are taken with care, as a directory may be shared with other users (one
// that anybody may write to, with the sticky bit, like /tmp), and a name may stand for anything:
// - Only regular files are opened. A FIFO, a device, a socket or a directory is refused in words
//   before anything is read from it, so that no opening waits and no read goes on for ever.
// - A symbolic link is followed as the kernel's protection of shared directories follows it,
//   whether or not that protection is switched on: a link that another user made in a
//   world-writable sticky directory is refused, unless that user owns the directory. What is
//   opened or replaced is the file at the end of the links, checked again as it is opened.
// - Nothing that is only read is ever created.

void FileDelete(const std::string& name);

// The name on the file system that the case rule above gives for a name.
std::string ResolveFileName(const std::string& name);

// The failure number for a C library errno value.
int ErrorNumberOfErrno(int errnoValue);

// Replaces the whole content of the named file so that it is never left half-written: the bytes
// go to a new temporary file in the directory of the file they replace, made under a name of its
// own that nobody else can have planted, are flushed to disk and renamed over the file. The
// replacement gets the permission bits of the file it replaces; a file that may not be written
// is refused, as is anything that is not a regular file. A link is followed under the rule
// above, and the link stays. On failure the file is as it was and no temporary is left. The
// temporary files of earlier runs that were killed while they wrote (this program's, of this
// user) are removed from that directory first.
void ReplaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes);

// The same for a file of the user's alone: the replacement is readable and writable by the user
// and by nobody else (mode 600), whatever the file it replaces allowed.
void ReplacePrivateFileContents(const std::string& name, std::span<const std::uint8_t> bytes);

// That many letters and digits from the system's random source, for names nobody can foresee.
std::string RandomLetters(std::size_t count);

// The process number in a part of a name as this program writes it: the number (no sign, no
// leading zero, not 0), a dash and that many letters or digits ("4711-Ab3dE9"); nothing for
// any other text.
std::optional<pid_t> ProcessOfNamePart(std::string_view part, std::size_t letters);

// The first bytes of a file, at most that many.
std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t most);

// The whole content of a file, which must not be longer than `most` bytes: a longer one is
// refused in words.
inline constexpr std::size_t largestWholeFileRead = std::size_t{16} << 20;
std::vector<std::uint8_t> ReadWholeFile(const std::string& name,
                                        std::size_t most = largestWholeFileRead);

// A regular file opened for reading alone, for readers that take it piece by piece.
class FileReader {
  public:
    explicit FileReader(const std::string& name);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Fills the bytes from the file; fewer only at its end. Gives how many.
    std::size_t read(std::span<std::uint8_t> bytes);
    // Passes over that many bytes without reading them.
    void skip(std::uint64_t count);

  private:
    int descriptor_ = -1;
    std::string name_;
};

// Whether a file (or anything else) of that name, after the case rule, exists.
bool FileExists(const std::string& name);

// Whether both names, after the case rule and their links, are one and the same existing file.
bool SameExistingFile(const std::string& first, const std::string& second);

// Descriptors of single files under the rules above. OpenForReading opens an existing regular
// file for reading alone and creates nothing. OpenForWriting opens for reading and writing, and
// creates a missing file empty (never through a link); a file that exists but may only be read
// is opened for reading, and writing to it fails. `what` in the reads and writes names what
// failed ("cannot read SHIP.SPR").
int OpenForReading(const std::string& path);
int OpenForWriting(const std::string& path);
std::size_t ReadFromDescriptor(int descriptor, std::uint8_t* data, std::size_t size,
                               const std::string& what);
void WriteToDescriptor(int descriptor, const std::uint8_t* data, std::size_t size,
                       const std::string& what);
// Releases the descriptor even when the close fails; -1 with errno set then.
int CloseDescriptor(int descriptor);

// A name the file system can be given: not empty, no NUL byte. Raises a PlatformError otherwise.
void CheckFileName(const std::string& name);

// Raises the PlatformError for the errno value of the call that just failed, `what` with the
// system's words for it ("cannot open SHIP.SPR: Permission denied").
[[noreturn]] void FailWithErrno(const std::string& what);
