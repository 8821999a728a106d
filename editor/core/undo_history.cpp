/*
 * Records the user's edits as steps that can be taken back and done again. beginUndoStep copies
 * the present state, endUndoStep compares that copy with what is there now and pushes a Step
 * holding both the old and the new values. undoLastStep and redoLastStep apply one side of a step
 * and move it between the done and undone lists of the one shared History. Both close an open
 * action first, so a change made through them is never taken for part of that action.
 */
#include "editor/core/undo_history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/colour_registers.h"

namespace {

using Registers = std::array<Rgb6, 256>;

// What a palette command changes: the colour registers and the file they were last loaded from.
struct PaletteState {
    Registers registers{};
    std::string fileName;
    // The file name is compared too, so loading the same colours from a file of another name still
    // counts as a change.
    bool operator==(const PaletteState&) const = default;
};

PaletteState currentPaletteState() {
    return {GetColorRegisters(), editor.paletteFileName};
}

// The fields that LOAD and NEW change besides the slots.
struct FileFields {
    int spriteCount = 0;
    bool fileLoaded = false;
    std::string spriteFileName;
    std::string spriteFilePath;
    int currentSprite = 1;
    // Counts the text alone: the fields themselves lie inside the Step and are covered by its
    // sizeof.
    std::size_t textBytes() const { return spriteFileName.size() + spriteFilePath.size(); }
    bool operator==(const FileFields&) const = default;
};

FileFields currentFileFields() {
    return {editor.spriteCount, editor.fileLoaded, editor.spriteFileName, editor.spriteFilePath,
            editor.currentSprite};
}

// Leaves currentSprite as it is. The callers hand it to selectSprite once the slots and fields are
// back.
void applyFileFields(const FileFields& fields) {
    editor.spriteCount = fields.spriteCount;
    editor.fileLoaded = fields.fileLoaded;
    editor.spriteFileName = fields.spriteFileName;
    editor.spriteFilePath = fields.spriteFilePath;
}

void applyPaletteState(const PaletteState& state) {
    for (int i = 0; i < 256; ++i) {
        const Rgb6& colour = state.registers[i];
        SetColorRegister(i, colour.red, colour.green, colour.blue);
    }
    editor.paletteFileName = state.fileName;
}

// What an action did to one slot. When the size stayed, the runs of pixels that differ, each
// stored as its offset and length followed in `bytes` by the old and then the new values; when
// the size changed, the whole old and new pixel areas.
struct SlotChange {
    // Both members are 16 bits wide, so offsets and lengths must stay within 65,535 for the casts
    // in compareSlot to keep them.
    struct Run {
        std::uint16_t offset;
        std::uint16_t length;
    };
    int slot = 0;
    std::int16_t widthBefore = 0, heightBefore = 0, widthAfter = 0, heightAfter = 0;
    bool resized = false;
    std::vector<Run> runs;
    std::vector<std::uint8_t> bytes;

    std::size_t size() const { return sizeof *this + runs.size() * sizeof(Run) + bytes.size(); }

    // Expects the slot to hold the state on the other side of the change, because without a resize
    // only the differing runs are written. Steps must therefore be applied strictly in order.
    void apply(bool forward) const {
        SpriteImage& sprite = spriteTable[slot];
        // The size is set before the pixels because the resized branch measures its copy with
        // usedPixelBytes(sprite).
        sprite.width = forward ? widthAfter : widthBefore;
        sprite.height = forward ? heightAfter : heightBefore;
        if (resized) {
            const std::size_t before = usedPixelBytes(widthBefore, heightBefore);
            const std::uint8_t* source = bytes.data() + (forward ? before : 0);
            std::memcpy(sprite.pixels.data(), source, usedPixelBytes(sprite));
            return;
        }
        // Walks over the pairs of old and new values. With runs of 3 and 5 bytes, the first pair
        // fills bytes 0 to 5 and the second starts at 6, with its new values at 11.
        std::size_t at = 0;
        for (const Run& run : runs) {
            std::memcpy(sprite.pixels.data() + run.offset,
                        bytes.data() + at + (forward ? run.length : 0), run.length);
            at += 2u * run.length;
        }
    }
};

// Gives nullopt when size and used pixels are equal, which is how endUndoStep skips untouched
// slots.
std::optional<SlotChange> compareSlot(int slot, const SpriteImage& before,
                                      const SpriteImage& after) {
    SlotChange change;
    change.slot = slot;
    change.widthBefore = before.width;
    change.heightBefore = before.height;
    change.widthAfter = after.width;
    change.heightAfter = after.height;
    change.resized = before.width != after.width || before.height != after.height;
    if (change.resized) {
        change.bytes.assign(
            before.pixels.begin(),
            before.pixels.begin() + static_cast<std::ptrdiff_t>(usedPixelBytes(before)));
        change.bytes.insert(
            change.bytes.end(), after.pixels.begin(),
            after.pixels.begin() + static_cast<std::ptrdiff_t>(usedPixelBytes(after)));
        return change;
    }
    // The sizes are equal here, so one count serves both sides; bytes past the used area are not
    // compared.
    const std::size_t count = usedPixelBytes(after);
    if (std::memcmp(before.pixels.data(), after.pixels.data(), count) == 0) return std::nullopt;
    // Runs closer than a few bytes are joined, so scattered pixels do not cost a run each.
    constexpr std::size_t joinGap = 8;
    std::size_t i = 0;
    while (i < count) {
        if (before.pixels[i] == after.pixels[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1, lastDifference = i;
        // Looks ahead until more than joinGap bytes have passed since the last difference.
        // Differences at 10 and 18 become one run of offset 10 and length 9, while 10 and 19
        // become two runs. Equal bytes after the last difference are not stored.
        while (end < count && end - lastDifference <= joinGap) {
            if (before.pixels[end] != after.pixels[end]) lastDifference = end;
            ++end;
        }
        const std::size_t length = lastDifference + 1 - i;
        change.runs.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(length)});
        change.bytes.insert(change.bytes.end(),
                            before.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                            before.pixels.begin() + static_cast<std::ptrdiff_t>(i + length));
        change.bytes.insert(change.bytes.end(),
                            after.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                            after.pixels.begin() + static_cast<std::ptrdiff_t>(i + length));
        i = lastDifference + 1;
    }
    return change;
}

struct Step {
    std::vector<SlotChange> slots;
    std::optional<std::pair<FileFields, FileFields>> fields;
    std::unique_ptr<std::pair<PaletteState, PaletteState>> palette;  // kept apart: 1.5 KB

    // Built from element counts, not capacities, so a step gives the same size when it is dropped
    // as when it was pushed, and History::bytes stays exact.
    std::size_t size() const {
        std::size_t total = sizeof *this;
        for (const SlotChange& slot : slots) total += slot.size();
        if (fields) total += fields->first.textBytes() + fields->second.textBytes();
        if (palette) {
            total +=
                sizeof *palette + palette->first.fileName.size() + palette->second.fileName.size();
        }
        return total;
    }

    void apply(bool forward) const {
        for (const SlotChange& slot : slots) slot.apply(forward);
        if (fields) applyFileFields(forward ? fields->second : fields->first);
        if (palette) applyPaletteState(forward ? palette->second : palette->first);
    }

    // The sprite to show after the step was applied: the one LOAD or NEW left current, else the
    // slot it changed, else the current one.
    int spriteToShow(bool forward) const {
        if (fields) return forward ? fields->second.currentSprite : fields->first.currentSprite;
        // endUndoStep adds slots in rising order, so this is the lowest-numbered one that changed.
        if (!slots.empty()) return slots.front().slot;
        return editor.currentSprite;
    }
};

struct History {
    // The newest step is at the back of done, and the next one to redo is at the back of undone.
    std::deque<Step> done;
    std::vector<Step> undone;
    // The sum of the sizes of the steps in both lists. Undo and redo only move steps between them
    // and leave it unchanged.
    std::size_t bytes = 0;

    // The state an open action started from.
    bool open = false;
    UndoScope scope = UndoScope::sprites;
    SpriteTable slotsBefore;
    FileFields fieldsBefore;
    PaletteState paletteBefore;

    void push(Step step) {
        // The sizes must be subtracted before the list is cleared. Redo steps hold differences
        // from a state that the new step has replaced.
        for (const Step& dropped : undone) bytes -= dropped.size();
        undone.clear();
        bytes += step.size();
        done.push_back(std::move(step));
        // The newest step always stays, even when it alone is larger than undoByteLimit.
        while (done.size() > 1 && (done.size() > undoStepLimit || bytes > undoByteLimit)) {
            bytes -= done.front().size();
            done.pop_front();
        }
    }
};

History& history() {
    static const std::unique_ptr<History> instance = std::make_unique<History>();
    return *instance;
}

void showAfter(const Step& step, bool forward) {
    // A recorded number may lie outside the table, so it is clamped to a real slot.
    selectSprite(std::clamp(step.spriteToShow(forward), 1, spriteSlots));
    editor.cursorColumn = editor.cursorRow = 0;
    redrawScreen();
}

}  // namespace

void beginUndoStep(UndoScope scope) {
    History& h = history();
    // Commands that open their own step inside the one eventPass opened rely on this: the outer
    // step ends here, and its later endUndoStep finds nothing open.
    if (h.open) endUndoStep();
    h.open = true;
    h.scope = scope;
    if (scope == UndoScope::sprites) {
        h.slotsBefore = spriteTable;
        h.fieldsBefore = currentFileFields();
    } else {
        h.paletteBefore = currentPaletteState();
    }
}

void endUndoStep() {
    History& h = history();
    if (!h.open) return;
    h.open = false;
    Step step;
    if (h.scope == UndoScope::sprites) {
        for (int slot = 1; slot <= spriteSlots; ++slot) {
            if (auto change = compareSlot(slot, h.slotsBefore[slot], spriteTable[slot])) {
                step.slots.push_back(std::move(*change));
            }
        }
        FileFields after = currentFileFields();
        FileFields before = h.fieldsBefore;
        // Selecting another sprite is not an edit, so the current sprite is made equal before
        // comparing. The step itself still stores the original fieldsBefore, with the sprite that
        // was current then.
        before.currentSprite = after.currentSprite;
        if (!(before == after)) {
            step.fields.emplace(h.fieldsBefore, after);
        } else if (step.slots.empty()) {
            // Returning without a push also keeps the steps that can be redone.
            return;
        }
    } else {
        PaletteState after = currentPaletteState();
        if (h.paletteBefore == after) return;
        // Moving paletteBefore out is harmless, since the action is closed and the next palette
        // action fills it again.
        step.palette = std::make_unique<std::pair<PaletteState, PaletteState>>(
            std::move(h.paletteBefore), std::move(after));
    }
    h.push(std::move(step));
}

bool undoStepOpen() {
    return history().open;
}

void abandonUndoStep() {
    History& h = history();
    if (!h.open) return;
    h.open = false;
    if (h.scope == UndoScope::palette) {
        applyPaletteState(h.paletteBefore);
        return;
    }
    // The table comes back before selectSprite, so that the sprite is shown at its old size.
    spriteTable = h.slotsBefore;
    applyFileFields(h.fieldsBefore);
    selectSprite(std::clamp(h.fieldsBefore.currentSprite, 1, spriteSlots));
}

bool undoLastStep() {
    History& h = history();
    // Unfinished changes become a step of their own first, and that step is then the one taken
    // back.
    endUndoStep();
    if (h.done.empty()) return false;
    Step step = std::move(h.done.back());
    h.done.pop_back();
    step.apply(false);
    showAfter(step, false);
    h.undone.push_back(std::move(step));
    return true;
}

bool redoLastStep() {
    History& h = history();
    // If the open action changed something, its push empties undone and there is nothing left to
    // redo.
    endUndoStep();
    if (h.undone.empty()) return false;
    Step step = std::move(h.undone.back());
    h.undone.pop_back();
    step.apply(true);
    showAfter(step, true);
    // Goes straight into done, not through push, which would drop the remaining redo steps.
    h.done.push_back(std::move(step));
    return true;
}

void clearUndoHistory() {
    History& h = history();
    h.done.clear();
    h.undone.clear();
    h.bytes = 0;
    // An action begun before the clearing is forgotten too, and its endUndoStep records nothing.
    h.open = false;
}

std::size_t undoStepCount() {
    return history().done.size();
}
std::size_t redoStepCount() {
    return history().undone.size();
}
std::size_t undoHistoryBytes() {
    return history().bytes;
}
