// What guarding unsaved work costs the event loop: the comparison with what the files hold, run
// whenever the screen changed, and the bytes of a recovery copy, made at most every 10 s. Both
// at their worst, a full table of 20 sprites of 8,192 pixels.

#include <benchmark/benchmark.h>

#include "editor/core/editor.h"
#include "editor/core/saved_work.h"
#include "files/dialogues/recovery_copy.h"
#include "files/formats/recovery_format.h"

namespace {

void fillTable() {
    resetEditorMemory();
    editor.spriteCount = spriteSlots;
    for (int n = 1; n <= spriteSlots; ++n) {
        spriteTable[n].width = 128;
        spriteTable[n].height = 64;
        for (std::size_t i = 0; i < spritePixelRoom; ++i)
            spriteTable[n].pixels[i] = static_cast<std::uint8_t>(n + i);
    }
}

void unsavedWorkCheckOfAFullTable(benchmark::State& state) {
    fillTable();
    noteSpritesSaved();
    noteColoursSaved();
    for (auto _ : state) benchmark::DoNotOptimize(workUnsaved());
    state.SetBytesProcessed(state.iterations() * spriteSlots * spritePixelRoom);
}
BENCHMARK(unsavedWorkCheckOfAFullTable);

void recoveryCopyBytesOfAFullTable(benchmark::State& state) {
    fillTable();
    for (auto _ : state) benchmark::DoNotOptimize(recoveryCopyBytes(workInMemory()));
}
BENCHMARK(recoveryCopyBytesOfAFullTable);

}  // namespace
