#include "tests/support/child_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int userSwitchRefused = 77;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void writeAll(int descriptor, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// In the child: the user switch and the memory limit, then the start's peak memory to the pipe.
void enterLimits(const ChildLimits& limits, int report) {
    if (limits.user) {
        const gid_t group = *limits.user;
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*limits.user) != 0)
            ::_exit(userSwitchRefused);
    }
    if (limits.extraAddressSpaceMegabytes > 0 && !addressSanitizer) {
        const rlim_t most = mappedBytes() + limits.extraAddressSpaceMegabytes * 1024 * 1024;
        const rlimit limit{most, most};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    const long start = peakKilobytes();
    writeAll(report, &start, sizeof start);
}

ChildOutcome waitForChild(pid_t child, int report, const ChildLimits& limits,
                          Clock::time_point started) {
    ChildOutcome outcome;
    std::string received;
    const Clock::time_point deadline = started + limits.time;
    bool open = true;
    while (open) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd watch{report, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(report, buffer, sizeof buffer);
        if (got <= 0) {
            open = false;
        } else {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    }
    int status = 0;
    rusage usage{};
    // The pipe closes as the child ends; the child itself may take a moment more.
    while (!(outcome.finished = ::wait4(child, &status, WNOHANG, &usage) == child) &&
           Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!outcome.finished) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
    }
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    ::close(report);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (outcome.exitCode == userSwitchRefused && received.size() < sizeof(long)) {
        outcome.userSwitched = false;
        return outcome;
    }
    long start = 0;
    if (received.size() >= sizeof start) {
        std::memcpy(&start, received.data(), sizeof start);
        outcome.report = received.substr(sizeof start);
    }
    outcome.memoryGrowthKilobytes = usage.ru_maxrss - start;
    return outcome;
}

// A home and a state folder of the user's own, for a child that runs as that user: the ones of
// the test are root's and private, so the editor could keep no recovery copy there.
class HomeOfUser {
  public:
    explicit HomeOfUser(std::optional<uid_t> user) {
        if (!user) return;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pixmint-user-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        if (::chown(path_.c_str(), *user, *user) != 0) throw std::runtime_error("chown failed");
    }
    ~HomeOfUser() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    HomeOfUser(const HomeOfUser&) = delete;
    HomeOfUser& operator=(const HomeOfUser&) = delete;

    // In the child.
    void enter() const {
        if (path_.empty()) return;
        ::setenv("HOME", path_.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (path_ / "state").c_str(), 1);
    }

  private:
    std::filesystem::path path_;
};

// Forks a child that enters the limits and runs the part, which writes its report to the
// descriptor and ends the child; the parent waits for the outcome.
ChildOutcome inChild(const ChildLimits& limits, const std::function<void(int)>& part) {
    const HomeOfUser home(limits.user);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    const Clock::time_point started = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(ends[0]);
        home.enter();
        enterLimits(limits, ends[1]);
        part(ends[1]);
        ::_exit(127);
    }
    ::close(ends[1]);
    return waitForChild(child, ends[0], limits, started);
}

}  // namespace

ChildOutcome runInChild(const ChildLimits& limits, const std::function<std::string()>& body) {
    return inChild(limits, [&body](int report) {
        int code = 0;
        try {
            const std::string text = body();
            writeAll(report, text.data(), text.size());
        } catch (const std::exception& error) {
            writeAll(report, error.what(), std::strlen(error.what()));
            code = 1;
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    });
}

namespace {

// Whether the user (with the group of the same number and no other) may run the program: every
// folder above it searchable, the file itself executable, by the bits that apply to that user.
bool runnableBy(const std::filesystem::path& program, uid_t user) {
    const auto allows = [user](const std::filesystem::path& path, mode_t ownerBit) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return false;
        const mode_t bit = info.st_uid == user   ? ownerBit
                           : info.st_gid == user ? ownerBit >> 3
                                                 : ownerBit >> 6;
        return (info.st_mode & bit) != 0;
    };
    const std::filesystem::path whole = std::filesystem::absolute(program);
    for (std::filesystem::path folder = whole.parent_path();; folder = folder.parent_path()) {
        if (!allows(folder, S_IXUSR)) return false;
        if (folder == folder.root_path()) break;
    }
    return allows(whole, S_IXUSR);
}

// A copy of the program in a folder of its own that every user may enter, for a user who may
// not reach the program where it lies (a build tree in a private home); removed with the object.
class ReachableCopy {
  public:
    explicit ReachableCopy(const std::string& program) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pixmint-program-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        std::filesystem::permissions(folder_, std::filesystem::perms(0755));
        path_ = folder_ / std::filesystem::path(program).filename();
        std::filesystem::copy_file(program, path_);
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~ReachableCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ReachableCopy(const ReachableCopy&) = delete;
    ReachableCopy& operator=(const ReachableCopy&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace

ChildOutcome runProgramInChild(const ChildLimits& limits, const std::vector<std::string>& command,
                               const std::vector<std::string>& environment) {
    std::vector<std::string> words = command;
    std::optional<ReachableCopy> copy;
    if (limits.user && !runnableBy(command.at(0), *limits.user)) {
        copy.emplace(command[0]);
        if (!runnableBy(copy->path(), *limits.user)) {
            ChildOutcome outcome;
            outcome.programReachable = false;
            outcome.report = "user " + std::to_string(*limits.user) + " can run neither " +
                             command[0] + " nor a copy in " + copy->path().parent_path().string();
            return outcome;
        }
        words[0] = copy->path().string();
    }
    std::vector<char*> arguments;
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    return inChild(limits, [&](int report) {
        // Standard error goes to the report; the pipe's own end closes at the exec.
        ::dup2(report, STDERR_FILENO);
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        ::execv(arguments[0], arguments.data());
    });
}

bool canSwitchUsers() {
    return ::geteuid() == 0;
}
