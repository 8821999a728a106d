/*
 * Reads the link /proc/self/exe and cuts the file name off its target.
 */
#include "platform/system/program_location.h"

#include <unistd.h>

#include <array>

std::string ExecutableDirectory() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long target without an error, so a full buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : executable.substr(0, slash);
}
