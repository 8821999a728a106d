/*
 * Replaces whatever has a given name with an unusual file, and names each kind for test messages.
 * Failure surfaces as an exception either way: the filesystem calls throw by themselves, while the
 * results of mkfifo and truncate are collected in a flag that is checked at the end.
 */
#include "tests/support/special_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

const char* specialName(Special kind) {
    switch (kind) {
        case Special::fifo:
            return "a FIFO";
        case Special::zeroDevice:
            return "a link to /dev/zero";
        case Special::randomDevice:
            return "a link to /dev/urandom";
        case Special::directory:
            return "a directory";
        case Special::largeSparse:
            return "a 2 GB sparse file";
    }
    return "?";
}

void makeSpecial(Special kind, const std::string& name, const std::vector<std::uint8_t>& start) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Clears the name first, as mkfifo and create_symlink fail on an existing one. A link left by
    // an earlier call is removed itself, not its target.
    fs::remove_all(name, ignored);
    bool made = true;
    switch (kind) {
        case Special::fifo:
            made = ::mkfifo(name.c_str(), 0644) == 0;
            break;
        case Special::zeroDevice:
            fs::create_symlink("/dev/zero", name);
            break;
        case Special::randomDevice:
            fs::create_symlink("/dev/urandom", name);
            break;
        case Special::directory:
            fs::create_directory(name);
            break;
        case Special::largeSparse: {
            std::ofstream out(name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(start.data()),
                      static_cast<std::streamsize>(start.size()));
            // Closing flushes the start bytes; truncate then extends the file to 2147483648 bytes
            // with a hole that reads as zeros and needs no data blocks.
            out.close();
            made = ::truncate(name.c_str(), static_cast<off_t>(largeSparseSize)) == 0;
            break;
        }
    }
    if (!made) throw std::runtime_error("cannot make " + std::string(specialName(kind)));
}
