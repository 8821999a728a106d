/*
 * Keeps files open under small numbers and reads, writes and positions them by bytes. A number is
 * an index into the shared machine.files, whose entry pairs a descriptor with the resolved path
 * used in error messages; a negative descriptor means closed. FileOpen fills the entry, the calls
 * that work on the content demand it through openSlot, and FileClose resets it. The byte and word
 * calls go through FileReadBytes and FileWriteBytes.
 */
#include "platform/dos/numbered_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/machine/machine.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

OpenFile& slot(int number) {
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

}  // namespace

void FileOpen(int number, const std::string& name, FileAccess access) {
    OpenFile& file = slot(number);
    if (file.descriptor >= 0)
        throw PlatformError(error_number::fileAlreadyOpen, "file already open");
    CheckFileName(name);
    const std::string path = ResolveFileName(name);
    const int descriptor =
        access == FileAccess::readOnly ? OpenForReading(path) : OpenForWriting(path);
    // The entry is filled only after the opening has succeeded, so a throw before this point
    // leaves the number closed.
    file = {descriptor, path};
}

std::int32_t FileLength(int number) {
    OpenFile& file = openSlot(number);
    struct stat info {};
    if (::fstat(file.descriptor, &info) != 0) FailWithErrno("cannot read " + file.path);
    // Lengths are reported in 32 signed bits, so 2147483647 bytes is the longest file that has
    // one.
    if (info.st_size > INT32_MAX)
        throw PlatformError(error_number::overflow, file.path + " too long");
    return static_cast<std::int32_t>(info.st_size);
}

std::int32_t FilePosition(int number) {
    OpenFile& file = openSlot(number);
    const off_t offset = ::lseek(file.descriptor, 0, SEEK_CUR);
    if (offset < 0) FailWithErrno("cannot read " + file.path);
    // The system counts from 0 and callers from 1: a freshly opened file is at position 1.
    return static_cast<std::int32_t>(offset + 1);
}

void FileSeek(int number, std::int32_t position) {
    OpenFile& file = openSlot(number);
    if (position < 1) throw PlatformError(error_number::badValue, "bad file position");
    if (::lseek(file.descriptor, position - 1, SEEK_SET) < 0)
        FailWithErrno("cannot seek " + file.path);
}

std::size_t FileReadBytes(int number, std::span<std::uint8_t> bytes) {
    OpenFile& file = openSlot(number);
    const std::size_t done =
        ReadFromDescriptor(file.descriptor, bytes.data(), bytes.size(), "cannot read " + file.path);
    // With 3 bytes left and 8 asked for, the last 5 are cleared and 3 is returned.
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
    // The bytes FE FF combine to 65534, which the cast turns into -2.
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

void FileWriteBytes(int number, std::span<const std::uint8_t> bytes) {
    OpenFile& file = openSlot(number);
    WriteToDescriptor(file.descriptor, bytes.data(), bytes.size(), "cannot write " + file.path);
}

void FileWriteByte(int number, std::uint8_t value) {
    FileWriteBytes(number, {&value, 1});
}

void FileWriteWord(int number, std::int16_t value) {
    // Going through the unsigned type makes the shift bring in zeros: -2 becomes FFFE and is
    // stored as FE FF.
    const auto bits = static_cast<std::uint16_t>(value);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(bits & 0xFF),
                                   static_cast<std::uint8_t>(bits >> 8)};
    FileWriteBytes(number, bytes);
}

void FileClose(int number) {
    OpenFile& file = slot(number);
    if (file.descriptor < 0) return;
    const int result = CloseDescriptor(file.descriptor);
    const int saved = errno;
    // Resetting the entry wipes the path and may disturb errno, yet the error report below needs
    // both, so they are kept aside first.
    const std::string path = file.path;
    file = {};
    errno = saved;
    if (result != 0 && errno != EINTR) FailWithErrno("cannot close " + path);
}

void FileCloseAll() {
    for (int number = 1; number <= maxOpenFiles; ++number) {
        if (machine.files[number].descriptor >= 0) FileClose(number);
    }
}
