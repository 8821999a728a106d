#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names that stand for something other than a regular file, for the tests of every reader and
// writer of files: a FIFO (whose opening for reading waits for a writer), links to the endless
// devices, a directory, and a 2 GB sparse file (a regular file, too long for any reader).
enum class Special { fifo, zeroDevice, randomDevice, directory, largeSparse };

inline constexpr long long largeSparseSize = 2LL << 30;

const char* specialName(Special kind);

// Makes it under the name in place of anything there; a sparse file starts with the bytes.
void makeSpecial(Special kind, const std::string& name,
                 const std::vector<std::uint8_t>& start = {});
