#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "files/formats/recovery_format.h"
#include "platform/system/run_lock.h"

// The recovery copies of unsaved work. They live in the program's state folder
// (platform/system/state_directory.h), never among the user's files, and only when that folder
// is the user's own and private. Each running editor keeps a copy of its own, named after the
// working folder (its last part and a hash of its whole path) and after the editor (its process
// number and six random letters): "sprites-0123456789abcdef-4711-Ab3dE9.recovery". Beside it
// stands the editor's lock ("….lock", platform/system/run_lock.h), held for as long as the editor
// runs, by which another editor tells whether the copy's editor is gone. A copy of an earlier
// version, named after the folder alone ("sprites-0123456789abcdef.recovery"), has no editor.

// A new editor: lets go of the copy and the lock of an earlier run in this process (which is then
// as gone as a killed one) and picks the name of its own copy.
void beginRecoveryCopies();

// Why no recovery copy of this editor's work can be kept, in words (no home, or a state folder
// that others may change), or nothing when one can.
std::optional<std::string> recoveryCopyProblem();

// The path of this editor's own copy. Raises a PlatformError when there is no state folder.
std::string recoveryCopyPath();

// The work in memory (sprites, file names, colour registers) as a copy holds it.
RecoveredWork workInMemory();

// Replaces this editor's copy whole (a temporary file beside it, flushed and renamed over it),
// readable by the user alone. Makes the state folder when missing and the editor's lock at the
// first copy. Raises a PlatformError on failure, and when the state folder is not private.
void writeRecoveryCopy(std::span<const std::uint8_t> bytes);

// Deletes this editor's own copy when there is one, and no other. Raises a PlatformError on
// failure.
void removeRecoveryCopy();

// The editor ends: its lock goes, the lock file too when no copy of it is left.
void endRecoveryCopies();

// A copy that an editor which is gone left in the current folder.
struct LeftCopy {
    std::string path;
    std::int64_t writtenAt = 0;  // its last change, in seconds since 1970
    // Its work, or what keeps it from being used, in words (damaged, unreadable, made in
    // another folder, not a regular file of the user).
    std::variant<RecoveredWork, std::string> contents;
    // The lock of the copy's editor, held while the copy is in hand, so that no other editor
    // that starts now takes it too.
    RunLock lock;
};

// The copies that editors which are gone left for the current folder, newest first; a copy whose
// editor runs is not among them. Lock files of gone editors that left no copy are removed on the
// way. Nothing when the state folder is missing or not private.
std::vector<LeftCopy> copiesLeftInThisFolder();

// Makes a left copy this editor's own: it takes the name of this editor's copy, which a save or
// a confirmed quit then deletes, and the gone editor's lock file goes. Raises a PlatformError on
// failure.
void adoptRecoveryCopy(LeftCopy& copy);
