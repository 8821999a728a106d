/*
 * Times the drawing calls of a 320 × 200 screen: fills, image copies in both directions, and
 * lines. Mode and test image are set up before the timed loop, so a round measures the drawing and
 * the barrier after it. ClobberMemory makes the compiler treat written memory as read, which keeps
 * it from dropping draws whose result nobody uses.
 */
#include <benchmark/benchmark.h>

#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"

namespace {

using Image64 = ImageRecord<64 * 64>;

Image64 patternImage() {
    Image64 image;
    image.width = 64;
    image.height = 64;
    // Values run from 1 to 251 and start again (pixel 250 is 251, pixel 251 is 1), so no pixel is
    // 0 and neighbouring rows differ.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    return image;
}

void fullScreenFillRect(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    int colour = 0;
    for (auto _ : state) {
        FillRect(0, 0, 320, 200, ++colour);
        benchmark::DoNotOptimize(machine.framebuffer.data());
        benchmark::ClobberMemory();
    }
    // 320 × 200 pixels at one byte each.
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(fullScreenFillRect);

void putImage64(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    const Image64 image = patternImage();
    for (auto _ : state) {
        PutImage(100, 60, image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(putImage64);

void putImageTransparent64(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    const Image64 image = patternImage();
    for (auto _ : state) {
        PutImageTransparent(100, 60, image);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(putImageTransparent64);

void getImage64(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    PutImage(100, 60, patternImage());
    Image64 copy;
    for (auto _ : state) {
        // The corners are both included: 163 - 100 + 1 = 64 columns and 123 - 60 + 1 = 64 rows,
        // the block put above.
        GetImage(100, 60, 163, 123, copy);
        benchmark::DoNotOptimize(copy.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(getImage64);

// The drawing tools put the sprite and take it back on every pointer move.
void putAndGetImage64(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    Image64 image = patternImage();
    for (auto _ : state) {
        PutImage(0, 0, image);
        // Reads back into the image that the next round puts, so each round depends on the one
        // before.
        GetImage(0, 0, 63, 63, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(putAndGetImage64);

// The screen's diagonal, 320 pixels, solid and with the rubber-band style.
void longDrawLine(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    const auto mask = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        DrawLine(0, 0, 319, 199, 15, LineKind::line, mask);
        benchmark::ClobberMemory();
    }
    // Counted as 320 positions along the line for either mask, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(longDrawLine)->Arg(0xFFFF)->Arg(0xAAAA);

// A line from far off the screen on both sides: the part on the screen is 320 pixels.
void clippedDrawLine(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    for (auto _ : state) {
        DrawLine(-32000, 100, 32000, 101, 15);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(clippedDrawLine);

void boxOutline(benchmark::State& state) {
    SetDisplayMode(DisplayMode::graphics);
    for (auto _ : state) {
        // The corners span 300 × 180 pixels, and the mask has every other bit set.
        DrawLine(10, 10, 309, 189, 15, LineKind::boxOutline, 0xAAAA);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(boxOutline);

}  // namespace
