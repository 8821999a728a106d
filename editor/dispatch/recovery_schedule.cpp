#include "editor/dispatch/recovery_schedule.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "editor/core/saved_work.h"
#include "editor/dispatch/recovery_notice.h"
#include "files/dialogues/recovery_copy.h"
#include "platform/machine/machine.h"
#include "platform/machine/timing.h"
#include "platform/machine/unsaved_work_mark.h"
#include "platform/system/errors.h"

namespace {

constexpr std::int64_t copyInterval = 10000;  // milliseconds
constexpr std::int64_t retryInterval = 1000;

struct Schedule {
    // Anything the program changes shows on the screen, so the work is looked at again only
    // when the screen changed.
    std::uint64_t seenScreenChanges = 0;
    std::uint64_t seenSavesAndLoads = 0;
    bool unsaved = false;
    bool copyDue = false;                    // the work may differ from the copy
    std::optional<std::int64_t> nextCopyAt;  // no copy before then
    std::vector<std::uint8_t> written;   // what this run last wrote, empty when it wrote nothing
    std::optional<std::string> failure;  // why the last copy could not be written
    bool noticeShown = false;
};

Schedule schedule;

// Writes the copy unless it holds the work already; false when nothing needed writing.
bool copyWork() {
    std::vector<std::uint8_t> bytes = recoveryCopyBytes(workInMemory());
    if (bytes == schedule.written) return false;
    writeRecoveryCopy(bytes);
    schedule.written = std::move(bytes);
    return true;
}

void dropCopy() {
    removeRecoveryCopy();
    schedule.written.clear();
}

void tryCopy(std::int64_t now) {
    schedule.copyDue = false;
    try {
        if (copyWork()) schedule.nextCopyAt = now + copyInterval;
        schedule.failure.reset();
    } catch (const PlatformError& error) {
        schedule.failure = error.what();
        schedule.copyDue = true;
        schedule.nextCopyAt = now + retryInterval;
    }
}

UnsavedWork mark() {
    if (!schedule.unsaved) return UnsavedWork::none;
    return schedule.failure ? UnsavedWork::uncopied : UnsavedWork::copied;
}

void showMark(bool screenChanged) {
    const UnsavedWork work = mark();
    ShowUnsavedWork(work);
    const bool notice = work == UnsavedWork::uncopied;
    // A redraw of the editing screen takes the notice away with everything else.
    if (notice != schedule.noticeShown || (notice && screenChanged)) {
        drawNoCopyNotice(notice);
        schedule.noticeShown = notice;
    }
    schedule.seenScreenChanges = ScreenChangeCount();
}

}  // namespace

void startRecoverySchedule() {
    schedule = Schedule{};
    schedule.seenScreenChanges = ScreenChangeCount() - 1;  // looks at the work at once
    schedule.seenSavesAndLoads = savesAndLoads();
    // A state folder that cannot be used shows at once.
    schedule.failure = recoveryCopyProblem();
}

void keepRecoveryCopyCurrent() {
    if (savesAndLoads() != schedule.seenSavesAndLoads) {
        // The first change after a save or a load is copied at once.
        schedule.seenSavesAndLoads = savesAndLoads();
        schedule.nextCopyAt.reset();
    }
    const bool screenChanged = ScreenChangeCount() != schedule.seenScreenChanges;
    if (screenChanged) {
        const bool unsaved = workUnsaved();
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
    if (schedule.copyDue) {
        const std::int64_t now = ElapsedMilliseconds();
        if (schedule.nextCopyAt && now < *schedule.nextCopyAt) {
            WakeAt(*schedule.nextCopyAt);
        } else {
            tryCopy(now);
            if (schedule.copyDue) WakeAt(*schedule.nextCopyAt);
        }
    }
    showMark(screenChanged);
}

bool settleRecoveryCopy(const std::string& cause) {
    bool kept = true;
    std::string outcome;
    if (workUnsaved()) {
        try {
            copyWork();
            outcome = "the unsaved work is in the recovery copy " + recoveryCopyPath();
        } catch (const std::exception& error) {
            kept = false;
            outcome = std::string("the unsaved work could not be kept: ") + error.what();
        }
    } else {
        try {
            dropCopy();
        } catch (const std::exception&) {
            // A copy left over is only offered at the next start.
        }
    }
    endRecoveryCopies();
    if (!cause.empty() && !outcome.empty())
        std::fputs(("pixmint: " + cause + ": " + outcome + "\n").c_str(), stderr);
    return kept;
}

void dropRecoveryCopy() {
    try {
        dropCopy();
    } catch (const PlatformError&) {
        // The copy is then offered at the next start, which loses nothing.
    }
    endRecoveryCopies();
}
