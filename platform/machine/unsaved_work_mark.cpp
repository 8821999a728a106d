/*
 * Passes the unsaved-work mark to the host and keeps one handler for the last chance.
 */
#include "platform/machine/unsaved_work_mark.h"

#include "platform/machine/host.h"

namespace {

LastChanceHandler lastChance = nullptr;

}  // namespace

void ShowUnsavedWork(UnsavedWork work) {
    CurrentHost().showUnsavedWork(work);
}

void SetLastChanceHandler(LastChanceHandler handler) {
    lastChance = handler;
}

void TakeLastChance(const char* cause) {
    const LastChanceHandler handler = lastChance;
    // Cleared before the call, so a nested call finds null.
    lastChance = nullptr;
    if (handler != nullptr) handler(cause);
}
