#pragma once

#include <functional>
#include <string>

// A seam for tests of how file writes fail. The file layer asks a hook before each call of the C
// library that touches a file (the opening of a temporary file included), and the hook may make
// that one call fail with an errno value, as the disk or the kernel would. A failed open, read,
// write, fsync, rename or unlink does nothing; a failed close has still released the descriptor,
// as close does on Linux. The program never installs a hook, so every call runs as it is.
//
//     int writes = 0;
//     SetFileCallHook([&](FileCall call) {
//         return call == FileCall::write && ++writes == 2 ? EIO : 0;
//     });
//     ...                          // the second write fails with EIO
//     SetFileCallHook(nullptr);
enum class FileCall { open, read, write, fsync, rename, close, unlink };

// The errno value with which the call is to fail, or 0 to let it run.
using FileCallHook = std::function<int(FileCall)>;

// Installs the hook for every call from now on; an empty hook removes it.
void SetFileCallHook(FileCallHook hook);

// What the file layer calls before each such call: the errno value the installed hook gives, or 0
// without a hook.
int InjectedFileFailure(FileCall call);

// The six random letters of the temporary files' names ("XXXXXX" in ".pixmint-PID-XXXXXX"),
// for tests that plant something under the name a temporary is about to get. The hook gives the
// letters of each new name; an empty string, or no hook, leaves them random.
using TemporaryLettersHook = std::function<std::string()>;
void SetTemporaryLettersHook(TemporaryLettersHook hook);
std::string InjectedTemporaryLetters();
