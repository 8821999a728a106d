/*
 * Keeps one hook of each kind for the whole process, a new one replacing the last.
 */
#include "platform/system/file_faults.h"

#include <utility>

namespace {

FileCallHook installedHook;
TemporaryLettersHook installedLettersHook;

}  // namespace

void SetFileCallHook(FileCallHook hook) {
    installedHook = std::move(hook);
}

int InjectedFileFailure(FileCall call) {
    // Calling an empty std::function would throw, hence the test.
    return installedHook ? installedHook(call) : 0;
}

void SetTemporaryLettersHook(TemporaryLettersHook hook) {
    installedLettersHook = std::move(hook);
}

std::string InjectedTemporaryLetters() {
    return installedLettersHook ? installedLettersHook() : std::string();
}
