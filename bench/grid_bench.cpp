#include <benchmark/benchmark.h>

#include "editor/core/editor.h"
#include "editor/core/grid.h"
#include "editor/core/sprite_store.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"

namespace {

// Two 64 × 64 frames of a file, the second current: half its pixels colour 0, so that with the
// onion skin on (argument 1) half the cells get a mark of the first frame's colour.
void showSecondFrame(bool onionSkin) {
    ResetMachine();
    resetEditorMemory();
    SetDisplayMode(DisplayMode::graphics);
    for (int n : {1, 2}) {
        spriteTable[n].width = spriteTable[n].height = 64;
        for (std::size_t i = 0; i < 64 * 64; ++i) {
            spriteTable[n].pixels[i] = static_cast<std::uint8_t>(n == 1 ? 1 + i % 251 : i % 2 * 7);
        }
    }
    editor.spriteCount = 2;
    editor.fileLoaded = true;
    editor.onionSkin = onionSkin;
    selectSprite(2);
}

void drawGridOf64x64(benchmark::State& state) {
    showSecondFrame(state.range(0) == 1);
    for (auto _ : state) {
        drawGrid();
        benchmark::DoNotOptimize(machine.framebuffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(drawGridOf64x64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a pencil stroke repaints in a pass: one cell, here one that shows a mark.
void paintOneCell(benchmark::State& state) {
    showSecondFrame(state.range(0) == 1);
    for (auto _ : state) {
        paintCell(10, 10);
        benchmark::DoNotOptimize(machine.framebuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(paintOneCell)->Arg(0)->Arg(1);

}  // namespace
