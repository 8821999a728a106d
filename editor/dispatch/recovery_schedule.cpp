#include "editor/dispatch/recovery_schedule.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/core/saved_work.h"
#include "files/dialogues/recovery_copy.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/machine/unsaved_work_mark.h"
#include "platform/system/errors.h"

namespace {

constexpr std::int64_t copyInterval = 10000;  // milliseconds

struct Schedule {
    // Anything the program changes shows on the screen, so the work is looked at again only
    // when the screen changed.
    std::uint64_t seenScreenChanges = 0;
    bool unsaved = false;
    bool copyDue = false;  // the work may differ from the copy
    std::optional<std::int64_t> lastCopied;
    std::vector<std::uint8_t> written;  // what this run last wrote, empty when it wrote nothing
};

Schedule schedule;

void copyWork() {
    std::vector<std::uint8_t> bytes = recoveryCopyBytes(workInMemory());
    if (bytes == schedule.written) return;
    writeRecoveryCopy(bytes);
    schedule.written = std::move(bytes);
}

void dropCopy() {
    removeRecoveryCopy();
    schedule.written.clear();
}

}  // namespace

void startRecoverySchedule() {
    schedule = Schedule{};
    schedule.seenScreenChanges = ScreenChangeCount() - 1;  // looks at the work at once
}

void keepRecoveryCopyCurrent() {
    if (ScreenChangeCount() != schedule.seenScreenChanges) {
        schedule.seenScreenChanges = ScreenChangeCount();
        const bool unsaved = workUnsaved();
        ShowUnsavedWork(unsaved);
        if (schedule.unsaved && !unsaved) {
            try {
                dropCopy();
            } catch (const PlatformError&) {
                // Tried again when the work is next saved; a copy left over is only offered.
            }
        }
        schedule.unsaved = unsaved;
        schedule.copyDue = unsaved;
    }
    if (!schedule.copyDue) return;
    const std::int64_t now = ElapsedMilliseconds();
    if (schedule.lastCopied && now < *schedule.lastCopied + copyInterval) {
        WakeAt(*schedule.lastCopied + copyInterval);
        return;
    }
    schedule.copyDue = false;
    schedule.lastCopied = now;
    try {
        copyWork();
    } catch (const PlatformError&) {
        // Tried again at the next change.
    }
}

void settleRecoveryCopy() {
    try {
        if (workUnsaved()) {
            copyWork();
        } else if (!schedule.written.empty()) {
            dropCopy();
        }
    } catch (const std::exception&) {
        // The program ends either way.
    }
}

void dropRecoveryCopy() {
    try {
        dropCopy();
    } catch (const PlatformError&) {
        // The copy is then offered at the next start, which loses nothing.
    }
}
