#include "platform/system/state_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

// The variable's value when it is set to an absolute path.
const char* absolutePathIn(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

[[noreturn]] void failWithErrno(const std::string& what) {
    const int saved = errno;
    throw PlatformError(ErrorNumberOfErrno(saved), what + ": " + std::strerror(saved));
}

}  // namespace

std::string StateDirectory() {
    if (const char* state = absolutePathIn("XDG_STATE_HOME"))
        return std::string(state) + "/pixmint";
    if (const char* home = absolutePathIn("HOME"))
        return std::string(home) + "/.local/state/pixmint";
    throw PlatformError(error_number::pathNotFound, "no home folder: HOME is not set");
}

void MakeFolders(const std::string& path) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            failWithErrno("cannot make the folder " + folder);
        if (end == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) failWithErrno("cannot make the folder " + path);
    if (!S_ISDIR(info.st_mode)) {
        throw PlatformError(error_number::pathFileAccessError, path + " is not a folder");
    }
}

std::string WorkingDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) failWithErrno("cannot tell the current folder");
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}
