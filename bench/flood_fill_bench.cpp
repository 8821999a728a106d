#include <benchmark/benchmark.h>

#include "editing/flood_fill.h"

namespace {

// The largest sprite a slot holds, 64 × 128, all of one colour: the fill visits every pixel.
// Each round fills it with the other of two colours, so every round is a whole fill.
void floodFillWholeSprite64x128(benchmark::State& state) {
    SpriteImage sprite;
    sprite.width = 64;
    sprite.height = 128;
    sprite.pixels.fill(1);
    std::uint8_t colour = 1;
    for (auto _ : state) {
        colour = colour == 1 ? 2 : 1;
        benchmark::DoNotOptimize(floodFill(sprite, {32, 64}, {0, 0, 63, 127}, colour));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 128);
}
BENCHMARK(floodFillWholeSprite64x128)->Unit(benchmark::kMicrosecond);

}  // namespace
