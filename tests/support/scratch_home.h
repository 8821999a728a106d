#pragma once

#include <filesystem>
#include <optional>
#include <string>

// HOME and XDG_STATE_HOME point at fresh directories of their own for the life of the object,
// so that nothing a test runs writes into the real home (the recovery copies of unsaved work go
// to the state folder). The directories are removed and the variables put back afterwards.
class ScratchHome {
  public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& stateHome() const { return stateHome_; }
    // Where the program keeps its state: XDG_STATE_HOME/pixmint.
    std::filesystem::path stateFolder() const { return stateHome_ / "pixmint"; }

  private:
    std::filesystem::path root_;
    std::filesystem::path home_;
    std::filesystem::path stateHome_;
    std::optional<std::string> previousHome_;
    std::optional<std::string> previousStateHome_;
};

// Deletes the recovery copies of the scratch state folder that a ScratchHome set up (and nothing
// when XDG_STATE_HOME is not one), so that the next start-up offers none: for tests that start
// the editor again and again after runs that were killed with unsaved work.
void forgetRecoveryCopies();
