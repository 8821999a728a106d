/*
 * Creates a unique directory, enters it, and undoes both on destruction.
 */
#include "tests/support/temp_directory.h"

#include <cstdlib>
#include <stdexcept>

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pixmint-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // Leaves the directory before deleting it, so the process doesn't stay in a removed one; the
    // error codes keep the destructor from throwing.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}
