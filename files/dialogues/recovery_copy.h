#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "files/formats/recovery_format.h"

// The recovery copy of the current folder's unsaved work. It lives in the program's state
// folder (platform/system/state_directory.h), never among the user's files, one copy per working
// folder, named after the folder and a hash of its whole path
// ("sprites-0123456789abcdef.recovery").

// Raises a PlatformError when there is no state folder (no home).
std::string recoveryCopyPath();

// The work in memory (sprites, file names, colour registers) as a copy holds it.
RecoveredWork workInMemory();

// Replaces the copy whole, so that a copy is never half-written: the bytes go to a temporary
// file beside it, are flushed to disk and renamed over it. Makes the state folder when missing.
// Raises a PlatformError on failure.
void writeRecoveryCopy(std::span<const std::uint8_t> bytes);

// Deletes the copy when there is one. Raises a PlatformError on failure.
void removeRecoveryCopy();

// The copy of this folder when there is one: its work, or what keeps it from being used, in
// words (damaged, unreadable, made in another folder).
std::optional<std::variant<RecoveredWork, std::string>> readRecoveryCopy();
