#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Byte-level file access under file numbers (1 to 255) of the caller's choice. Positions count
// from 1. Every failure raises a PlatformError with the number of the failure and a text that
// names it in words.
//
// Names are given to the file system as they are; when that exact name does not exist, a name in
// the same directory that differs only in letter case is used if there is exactly one.

// Opens for reading and writing; a missing file is created empty. A file that exists but may
// only be read is opened for reading, and writing to it fails.
void FileOpen(int number, const std::string& name);

std::int32_t FileLength(int number);
std::int32_t FilePosition(int number);
void FileSeek(int number, std::int32_t position);

// Reads that reach past the end are no error: the missing part reads as 0 and the position
// advances only over the bytes that were there. FileReadBytes returns how many were there.
std::uint8_t FileReadByte(int number);
std::int16_t FileReadWord(int number);  // little-endian
std::size_t FileReadBytes(int number, std::span<std::uint8_t> bytes);

void FileWriteByte(int number, std::uint8_t value);
void FileWriteWord(int number, std::int16_t value);  // little-endian
void FileWriteBytes(int number, std::span<const std::uint8_t> bytes);

// Closing a number that is not open does nothing.
void FileClose(int number);
void FileCloseAll();

void FileDelete(const std::string& name);

// The name on the file system that the case rule above gives for a name.
std::string ResolveFileName(const std::string& name);

// The failure number for a C library errno value.
int ErrorNumberOfErrno(int errnoValue);

// Replaces the whole content of the named file so that it is never left half-written: the bytes
// go to a temporary file in the same directory, are flushed to disk and renamed over the file. A
// symbolic link is followed (the file it points to is replaced, the link stays) and a file that
// existed keeps its permission bits; one that may not be written is refused. On failure the file
// is as it was and no temporary is left.
void ReplaceFileContents(const std::string& name, std::span<const std::uint8_t> bytes);

// Moves a finished file over the named one in the same way: the source is flushed to disk and
// renamed over the target, following a link, keeping the target's permission bits and refusing a
// target that may not be written. A target on another file system gets the source's bytes as
// ReplaceFileContents gives them, and the source is deleted.
void MoveFileOver(const std::string& source, const std::string& target);

// The whole content of a file, read outside the numbered files.
std::vector<std::uint8_t> ReadWholeFile(const std::string& name);

// Whether a file (or anything else) of that name, after the case rule, exists.
bool FileExists(const std::string& name);
