#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Byte-level file access under file numbers (1 to 255) of the caller's choice, as a DOS program
// opens its files. Positions count from 1. Names follow the case rule and the care with outside
// files of platform/system/files.h; every failure raises a PlatformError.

enum class FileAccess { readWrite, readOnly };

// readWrite opens for reading and writing, and a missing file is created empty (never through a
// link); a file that exists but may only be read is opened for reading, and writing to it fails.
// readOnly opens for reading and never creates anything.
void FileOpen(int number, const std::string& name, FileAccess access = FileAccess::readWrite);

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
