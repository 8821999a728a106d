#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/scripted/scripted_host.h"
#include "tests/files/file_dialogue_support.h"

// Every way the editor writes a file, each driven through its dialogue from the editing screen,
// for the tests of what a failing disk, a read-only directory or a killed process leaves behind.
// Every file is in the current directory.

using ScriptStep = std::function<void(ScriptedHost&)>;

struct WriteOperation {
    const char* name;
    std::string file;                                 // the file the operation writes
    std::optional<std::vector<std::uint8_t>> before;  // none: it does not exist yet
    // Other files in place before the start (a file LOAD reads first).
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> otherFiles;
    std::vector<ScriptStep> prepare;  // the steps before the writing dialogue (load, edit)
    std::vector<ScriptStep> steps;    // the dialogue up to the write
    std::vector<std::uint8_t> after;  // the file's bytes when the write is done
    const char* done;                 // words that show only when it is done ("" for none)
    const char* notDone;              // the words that tell the user that nothing was written
};

// The ways: save new, overwrite, append, write-back (also among a temporary file that a killed
// run left and the scratch file "PIXMINT.XXX" of old versions), palette save (over a palette
// file and into a new one) and options save. The sprites are 64 × 64 (records
// of 4,100 bytes, more than a page of memory).
std::vector<WriteOperation> writeOperations();
const WriteOperation& writeOperation(const std::string& name);

// Writes the operation's files into the current directory.
void placeFiles(const WriteOperation& operation);

// What one run of an operation in a scenario showed.
struct OperationRun {
    std::string screens;  // the words on the screen after each step and after the write
    std::optional<int> exitCode;
    SpriteMemory memoryBefore;          // just before the dialogue
    std::set<std::string> namesBefore;  // of the current directory, just before the dialogue
};

// Adds to the script: the preparation, a look at memory and the directory, the action (which
// arms a fault, fills the disk...), the dialogue with a look at the screen after each step, then
// the second action (which disarms), a key for any report, and "q". Run the script afterwards.
void scriptOperation(ScriptedHost& host, const WriteOperation& operation, OperationRun& run,
                     const std::function<void()>& beforeWrite,
                     const std::function<void()>& afterWrite);

// The words on the screen: the text screen, or the text grid read back from the graphics one.
std::string screenWords();

// The file's bytes, or none when it does not exist.
std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& name);

// The outcome the tests allow: either the file holds its old bytes and the screen says in words
// that it was not written, or it holds the new bytes and no such words showed. Either way the
// editor went on to "q", the sprites in memory are as they were, and no name was left in the
// directory but the file itself. Gives whether the write was done.
bool expectOldOrNew(const WriteOperation& operation, const OperationRun& run);

// A small tmpfs made the current directory for the life of the object, holding copies of the
// data files of the directory it was made in, for a full or a read-only disk under every file the
// editor writes.
class TmpfsCurrentDirectory {
  public:
    explicit TmpfsCurrentDirectory(const std::string& size);
    ~TmpfsCurrentDirectory();
    TmpfsCurrentDirectory(const TmpfsCurrentDirectory&) = delete;
    TmpfsCurrentDirectory& operator=(const TmpfsCurrentDirectory&) = delete;

    bool mounted() const { return disk_.mounted(); }
    SmallTmpfs& disk() { return disk_; }

  private:
    SmallTmpfs disk_;
    std::filesystem::path previous_;
};

// Writes a file named "filler" that leaves that many bytes free on the current directory's file
// system (fewer where it counts in pages).
void fillLeaving(std::uintmax_t freeBytes);

// The directory's names after the run, as a set difference from before (for messages).
std::string namesAdded(const OperationRun& run);
