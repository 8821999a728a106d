// The editor run by its owner in a shared directory (world-writable and sticky, like /tmp) while
// another user works against it: names planted where the editor writes (links to the owner's
// private files, hard links to the other user's own files, directories, files of the other
// user), before a dialogue and in the middle of one, and raced against it. The owner's files
// never change but by the owner's own choice, every file the owner saves is the owner's own
// inode, and a link that may not be followed is refused in words with nothing written.
//
// The owner and the other user are child processes that drop root for user numbers of their
// own, so that the kernel's rules for sticky directories apply to both; without root the tests
// skip.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "editor/dispatch/startup.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/files/write_operations.h"
#include "tests/support/child_run.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t ownerUser = 4242;
const std::vector<std::uint8_t> secretBytes = {'s', 'e', 'c', 'r', 'e', 't'};
const std::vector<std::uint8_t> otherBytes = {'o', 't', 'h', 'e', 'r'};

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t type = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_uid, info.st_mode & S_IFMT};
}

// In a forked child: the other user from now on, or the child ends.
void becomeTheOtherUser() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyUser) != 0 || ::setuid(nobodyUser) != 0)
        ::_exit(77);
}

// What the other user plants under a name of the shared directory.
enum class Plant { linkToSecret, hardLinkToOwnFile, directory, ownFile };

const char* plantName(Plant plant) {
    switch (plant) {
        case Plant::linkToSecret:
            return "a link to the owner's private file";
        case Plant::hardLinkToOwnFile:
            return "a hard link to a file of the other user";
        case Plant::directory:
            return "a directory of the other user";
        case Plant::ownFile:
            return "a file of the other user";
    }
    return "?";
}

// A process of the other user that plants names in the current directory when asked and answers
// once it has, so that a plant can come at any chosen moment of the owner's dialogue: the owner's
// process, forked later, inherits the pipes.
class OtherUser {
  public:
    explicit OtherUser(std::string secretPath) : secret_(std::move(secretPath)) {
        int requests[2], answers[2];
        if (::pipe(requests) != 0 || ::pipe(answers) != 0) throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            becomeTheOtherUser();
            serve(requests[0], answers[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(answers[1]);
        requests_ = requests[1];
        answers_ = answers[0];
    }
    ~OtherUser() {
        ::close(requests_);
        ::close(answers_);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // Plants the name and waits until it stands; true when it could.
    bool plant(Plant plant, const std::string& name) const {
        const std::string request = std::to_string(static_cast<int>(plant)) + " " + name + "\n";
        if (::write(requests_, request.data(), request.size()) !=
            static_cast<ssize_t>(request.size()))
            return false;
        char answer = 0;
        return ::read(answers_, &answer, 1) == 1 && answer == 'y';
    }

  private:
    void serve(int requests, int answers) const {
        std::string line;
        char c = 0;
        while (::read(requests, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            const auto blank = line.find(' ');
            const auto kind = static_cast<Plant>(std::stoi(line.substr(0, blank)));
            const bool done = make(kind, line.substr(blank + 1));
            const char answer = done ? 'y' : 'n';
            if (::write(answers, &answer, 1) != 1) return;
            line.clear();
        }
    }

    bool make(Plant kind, const std::string& name) const {
        switch (kind) {
            case Plant::linkToSecret:
                return ::symlink(secret_.c_str(), name.c_str()) == 0;
            case Plant::hardLinkToOwnFile: {
                const std::string own = ".other-" + name;
                if (!writeOwnFile(own)) return false;
                return ::link(own.c_str(), name.c_str()) == 0;
            }
            case Plant::directory:
                return ::mkdir(name.c_str(), 0777) == 0;
            case Plant::ownFile:
                return writeOwnFile(name);
        }
        return false;
    }

    static bool writeOwnFile(const std::string& name) {
        const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (file < 0) return false;
        const bool written = ::write(file, otherBytes.data(), otherBytes.size()) ==
                             static_cast<ssize_t>(otherBytes.size());
        ::fchmod(file, 0666);
        ::close(file);
        return written;
    }

    std::string secret_;
    pid_t pid_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

class SharedDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!canSwitchUsers()) GTEST_SKIP() << "needs root to run the two users' processes";
        ASSERT_EQ(::chmod(".", 01777), 0);
        // The owner's private directory, outside the shared one.
        std::string pattern = (fs::temp_directory_path() / "pixmint-private-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        privateDirectory = pattern;
        secret = (privateDirectory / "secret").string();
        writeFile(secret, secretBytes);
        ASSERT_EQ(::chown(secret.c_str(), ownerUser, ownerUser), 0);
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        ASSERT_EQ(::chown(privateDirectory.c_str(), ownerUser, ownerUser), 0);
        ASSERT_EQ(::chmod(privateDirectory.c_str(), 0700), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!privateDirectory.empty()) fs::remove_all(privateDirectory, ignored);
    }

    // The owner's file untouched: its bytes, and no other name in its directory.
    void expectSecretUnchanged() const {
        EXPECT_EQ(readFile(secret), secretBytes) << "the owner's private file was written";
        EXPECT_EQ(std::distance(fs::directory_iterator(privateDirectory), fs::directory_iterator()),
                  1);
    }

    // Runs the operation as the owner (its files placed by the owner), with the action at the
    // moment just before the last step of the dialogue, the answer that makes the write.
    ChildOutcome runAsOwner(WriteOperation operation, const std::function<void()>& beforeLast) {
        operation.steps.insert(operation.steps.end() - 1,
                               [beforeLast](ScriptedHost& host) { host.then(beforeLast); });
        return runInChild({.time = 20s, .extraAddressSpaceMegabytes = 0, .user = ownerUser},
                          [operation] {
                              placeFiles(operation);
                              ResetMachine();
                              ScriptedHost host;
                              OperationRun run;
                              scriptOperation(
                                  host, operation, run, [] {}, [] {});
                              host.run([] { startEditor(); });
                              return run.screens;
                          });
    }

    EditorScenario scenario;  // the shared directory as the current one, with the data files
    fs::path privateDirectory;
    std::string secret;
};

// The file the operation writes, when it is the owner's own regular file with the new bytes.
bool ownedWithNewBytes(const WriteOperation& operation) {
    const auto identity = identityOf(operation.file);
    return identity && identity->owner == ownerUser && identity->type == S_IFREG &&
           readFile(operation.file) == operation.after;
}

// A link planted under the name a new file is about to get, between the question and the answer
// that makes the write: the link is not followed, the dialogue says so, and nothing is written.
TEST_F(SharedDirectory, ALinkPlantedBeforeTheAnswerIsNotFollowed) {
    OtherUser other(secret);
    for (const char* name : {"save new", "palette save new"}) {
        SCOPED_TRACE(name);
        const WriteOperation& operation = writeOperation(name);
        bool planted = false;
        const ChildOutcome outcome = runAsOwner(
            operation, [&] { planted = other.plant(Plant::linkToSecret, operation.file); });
        ASSERT_TRUE(outcome.userSwitched);
        EXPECT_TRUE(outcome.finished);
        expectSecretUnchanged();
        const auto identity = identityOf(operation.file);
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->type, S_IFLNK) << "the other user's link is still there";
        EXPECT_EQ(identity->owner, nobodyUser);
        EXPECT_NE(outcome.report.find("not followed"), std::string::npos) << outcome.report;
        EXPECT_NE(outcome.report.find(operation.notDone), std::string::npos) << outcome.report;
        fs::remove(operation.file);
    }
}

// The options file planted as a link before the editor starts: the start-up does not read
// through it (and says so), and SAVE OPTIONS does not write through it.
TEST_F(SharedDirectory, AnOptionsFilePlantedAsALinkIsNeitherReadNorWrittenThrough) {
    OtherUser other(secret);
    WriteOperation operation = writeOperation("options save");
    operation.before.reset();
    operation.prepare.insert(operation.prepare.begin(),
                             [](ScriptedHost& host) { host.wait(20).type("z"); });
    ASSERT_TRUE(other.plant(Plant::linkToSecret, operation.file));
    const ChildOutcome outcome = runAsOwner(operation, [] {});
    ASSERT_TRUE(outcome.userSwitched);
    EXPECT_TRUE(outcome.finished);
    expectSecretUnchanged();
    EXPECT_EQ(identityOf(operation.file)->type, S_IFLNK);
    EXPECT_NE(outcome.report.find("not followed"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find(operation.notDone), std::string::npos) << outcome.report;
}

// A hard link to a file of the other user planted under the new name: the file is not written
// through it, and the other user's file keeps its bytes.
TEST_F(SharedDirectory, AHardLinkPlantedBeforeTheAnswerIsNotWrittenThrough) {
    OtherUser other(secret);
    const WriteOperation& operation = writeOperation("save new");
    const ChildOutcome outcome =
        runAsOwner(operation, [&] { other.plant(Plant::hardLinkToOwnFile, operation.file); });
    ASSERT_TRUE(outcome.userSwitched);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(readFile(".other-" + operation.file), otherBytes);
    const auto identity = identityOf(operation.file);
    ASSERT_TRUE(identity);
    if (identity->owner == nobodyUser) {
        EXPECT_EQ(readFile(operation.file), otherBytes);
        EXPECT_NE(outcome.report.find(operation.notDone), std::string::npos) << outcome.report;
    } else {
        EXPECT_TRUE(ownedWithNewBytes(operation)) << outcome.report;
    }
}

// "PIXMINT.XXX", the write-back's scratch name in the old days, planted in every form before
// SAVE: the write-back neither follows nor fails on it, and leaves it as it was.
TEST_F(SharedDirectory, APlantedPixmintXxxNeitherRedirectsNorBlocksTheWriteBack) {
    OtherUser other(secret);
    const WriteOperation& operation = writeOperation("write-back");
    for (const Plant plant :
         {Plant::linkToSecret, Plant::hardLinkToOwnFile, Plant::directory, Plant::ownFile}) {
        SCOPED_TRACE(plantName(plant));
        ASSERT_TRUE(other.plant(plant, "PIXMINT.XXX"));
        const auto planted = identityOf("PIXMINT.XXX");
        const ChildOutcome outcome = runAsOwner(operation, [] {});
        ASSERT_TRUE(outcome.userSwitched);
        EXPECT_TRUE(outcome.finished);
        expectSecretUnchanged();
        EXPECT_TRUE(ownedWithNewBytes(operation)) << outcome.report;
        EXPECT_EQ(identityOf("PIXMINT.XXX"), planted) << "the planted name is left alone";
        if (plant == Plant::hardLinkToOwnFile || plant == Plant::ownFile) {
            EXPECT_EQ(readFile("PIXMINT.XXX"), otherBytes);
        }
        fs::remove_all("PIXMINT.XXX");
        fs::remove(".other-PIXMINT.XXX");
        fs::remove(operation.file);
    }
}

// Names of the other user that look like the editor's own temporary files of a killed run are
// neither removed nor followed by the next write.
TEST_F(SharedDirectory, TemporaryLookalikesOfTheOtherUserAreLeftAlone) {
    OtherUser other(secret);
    const WriteOperation& operation = writeOperation("save new");
    const std::vector<std::string> lookalikes = {".pixmint-2147483647-AAAAAA",
                                                 ".pixmint-2147483647-BBBBBB", ".pixmint-CCCCCC"};
    ASSERT_TRUE(other.plant(Plant::linkToSecret, lookalikes[0]));
    ASSERT_TRUE(other.plant(Plant::ownFile, lookalikes[1]));
    ASSERT_TRUE(other.plant(Plant::ownFile, lookalikes[2]));
    const ChildOutcome outcome = runAsOwner(operation, [] {});
    ASSERT_TRUE(outcome.userSwitched);
    EXPECT_TRUE(ownedWithNewBytes(operation)) << outcome.report;
    expectSecretUnchanged();
    for (const std::string& name : lookalikes) EXPECT_TRUE(identityOf(name)) << name;
}

// The race the old fixed scratch name lost: the other user plants "PIXMINT.XXX" as a link to the
// owner's private file as fast as it can, again and again, while the owner's write-back runs.
TEST_F(SharedDirectory, TheWriteBackRacedByAPlantedLinkAlwaysWritesTheOwnersOwnFile) {
    constexpr int trials = 60;
    const WriteOperation& operation = writeOperation("write-back");
    int written = 0, secretWritten = 0;
    for (int k = 0; k < trials; ++k) {
        std::fflush(nullptr);
        const pid_t racer = ::fork();
        if (racer == 0) {
            becomeTheOtherUser();
            for (;;) {
                if (::symlink(secret.c_str(), "PIXMINT.XXX") != 0) {
                    // It stands: take it away and plant it again, so that it comes and goes.
                    ::unlink("PIXMINT.XXX");
                }
            }
        }
        const ChildOutcome outcome = runAsOwner(operation, [] {});
        ::kill(racer, SIGKILL);
        ::waitpid(racer, nullptr, 0);
        ASSERT_TRUE(outcome.userSwitched);
        secretWritten += readFile(secret) != secretBytes ? 1 : 0;
        written += ownedWithNewBytes(operation) ? 1 : 0;
        writeFile(secret, secretBytes);
        fs::remove_all("PIXMINT.XXX");
        fs::remove(operation.file);
    }
    std::printf(
        "write-back raced by a planted PIXMINT.XXX link: %d trials, %d wrote the owner's "
        "own file, %d wrote the owner's private file\n",
        trials, written, secretWritten);
    EXPECT_EQ(written, trials);
    EXPECT_EQ(secretWritten, 0);
}

// The link planted under a new file's name at a random moment of the save dialogue, from before
// the name is typed to after the file is written. Whenever it comes, either the owner's own file
// is written (the link came too late to be planted) or nothing is, and the private file keeps
// its bytes.
TEST_F(SharedDirectory, ALinkPlantedAtARandomMomentOfTheSaveNeverRedirectsIt) {
    constexpr int trials = 60;
    const WriteOperation& operation = writeOperation("save new");
    // The time the dialogue takes, to spread the plants over.
    const auto started = std::chrono::steady_clock::now();
    const ChildOutcome plain = runAsOwner(operation, [] {});
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(plain.userSwitched);
    ASSERT_TRUE(ownedWithNewBytes(operation));
    fs::remove(operation.file);
    std::mt19937 random(19);
    std::uniform_int_distribution<long> delay(0, span.count());
    int written = 0, refused = 0, secretWritten = 0;
    for (int k = 0; k < trials; ++k) {
        const auto wait = std::chrono::microseconds(delay(random));
        std::fflush(nullptr);
        const pid_t planter = ::fork();
        if (planter == 0) {
            becomeTheOtherUser();
            std::this_thread::sleep_for(wait);
            // Too late, when the owner's file is already there, the link is refused: a trial
            // either way.
            ::_exit(::symlink(secret.c_str(), operation.file.c_str()) == 0 ? 0 : 1);
        }
        const ChildOutcome outcome = runAsOwner(operation, [] {});
        ::waitpid(planter, nullptr, 0);
        ASSERT_TRUE(outcome.userSwitched);
        secretWritten += readFile(secret) != secretBytes ? 1 : 0;
        if (ownedWithNewBytes(operation)) {
            ++written;
        } else if (outcome.report.find(operation.notDone) != std::string::npos) {
            ++refused;
        }
        writeFile(secret, secretBytes);
        fs::remove(operation.file);
    }
    std::printf(
        "save raced by a link planted at a random moment: %d trials, %d wrote the owner's "
        "own file, %d refused in words, %d wrote the owner's private file\n",
        trials, written, refused, secretWritten);
    EXPECT_EQ(secretWritten, 0);
    EXPECT_EQ(written + refused, trials) << "each trial either saved or said why not";
}

}  // namespace
