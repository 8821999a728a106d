/*
 * Redirects two environment variables to a fresh folder and restores them at the end. The old
 * values are read in the constructor's initialisers, before anything is overwritten.
 */
#include "tests/support/scratch_home.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// Keeps an unset variable apart from an empty one, so that putBack can unset it again.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void putBack(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace

ScratchHome::ScratchHome()
    : previousHome_(variable("HOME")), previousStateHome_(variable("XDG_STATE_HOME")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pixmint-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    home_ = root_ / "home";
    // Only the path is set here; unlike the home, this folder is not created.
    stateHome_ = root_ / "state";
    std::filesystem::create_directory(home_);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_STATE_HOME", stateHome_.c_str(), 1);
}

ScratchHome::~ScratchHome() {
    putBack("HOME", previousHome_);
    putBack("XDG_STATE_HOME", previousStateHome_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void forgetRecoveryCopies() {
    const std::optional<std::string> stateHome = variable("XDG_STATE_HOME");
    // The name must match the pattern of the ScratchHome constructor; otherwise the folder could
    // be the user's real one, and nothing is deleted.
    if (!stateHome || stateHome->find("/pixmint-home-") == std::string::npos) return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(*stateHome) / "pixmint", ignored);
}
