#pragma once

#include <filesystem>
#include <string>

// A fresh directory that becomes the current directory for the life of the object and is
// removed afterwards, as the editor reads and writes its files in the current directory.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
