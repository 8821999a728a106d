#include "platform/system/file_faults.h"

#include <utility>

namespace {

FileCallHook installedHook;

}  // namespace

void SetFileCallHook(FileCallHook hook) {
    installedHook = std::move(hook);
}

int InjectedFileFailure(FileCall call) {
    return installedHook ? installedHook(call) : 0;
}
