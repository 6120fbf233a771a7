// What the portable extended type costs beside the x87's long double, where
// both exist (x86-64). The library runs it only where long double is another
// format, and there only in the per-value tables (256 lumas, 256 contrast
// levels, the 32,896 saturation levels of the histogram, built once) and in
// the rare ties of the fast rows (about one colour in a thousand for luma,
// fewer for the others); the rows themselves are whole-number and float code
// that is the same on every target. So the figures to read are the table
// builds and the per-pixel plain formulas, each in both types: the portable
// one may be several times slower without the passes changing measurably.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "quenlix/pixelops/BrightnessFormulas.h"
#include "quenlix/pixelops/ContrastFormulas.h"
#include "quenlix/pixelops/HistogramFormulas.h"
#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/SaturationFormulas.h"

using namespace quenlix;

namespace {

using Portable = TPortableExtended;

// 4096 colours spread over the cube.
std::vector<uint8_t> Colours() {
    std::vector<uint8_t> bytes(4096 * 3);
    uint32_t state = 1;
    for (auto& b : bytes) b = static_cast<uint8_t>((state = state * 1664525 + 1013904223) >> 24);
    return bytes;
}

// The brightness table of one value: 256 shifted lumas.
template <typename X>
void BrightnessTable(benchmark::State& State) {
    int32_t value = -100;
    for (auto _ : State) {
        int32_t sum = 0;
        for (int32_t y = 0; y < 256; ++y) sum += ShiftedLuma<X>(y, value);
        benchmark::DoNotOptimize(sum);
        value = value == 100 ? -100 : value + 1;
    }
}

template <typename X>
void ContrastTableBuild(benchmark::State& State) {
    int32_t value = -100;
    for (auto _ : State) {
        benchmark::DoNotOptimize(ContrastTable<X>(value));
        value = value == 100 ? -100 : value + 1;
    }
}

// The histogram's saturation levels of every (Max, Min) pair.
template <typename X>
void SaturationLevelTable(benchmark::State& State) {
    for (auto _ : State) {
        int32_t sum = 0;
        for (int32_t mx = 0; mx < 256; ++mx)
            for (int32_t mn = 0; mn <= mx; ++mn) sum += SaturationLevelOf<X>(mx, mn);
        benchmark::DoNotOptimize(sum);
    }
}

// The plain formulas per pixel: what a tie costs.
template <typename X>
void LumaPerPixel(benchmark::State& State) {
    const std::vector<uint8_t> colours = Colours();
    for (auto _ : State) {
        int32_t sum = 0;
        for (size_t i = 0; i < colours.size(); i += 3) sum += LumaReference<X>(colours[i + 2], colours[i + 1], colours[i]);
        benchmark::DoNotOptimize(sum);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(colours.size() / 3));
}

template <typename X>
void BrightnessPerPixel(benchmark::State& State) {
    std::vector<uint8_t> colours = Colours();
    for (auto _ : State) {
        for (size_t i = 0; i < colours.size(); i += 3) BrightnessReferencePixel<X>(&colours[i], 30);
        benchmark::DoNotOptimize(colours.data());
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(colours.size() / 3));
}

template <typename X>
void SaturationPerPixel(benchmark::State& State) {
    std::vector<uint8_t> colours = Colours();
    for (auto _ : State) {
        for (size_t i = 0; i < colours.size(); i += 3) SaturationReferencePixel<X>(&colours[i], 30);
        benchmark::DoNotOptimize(colours.data());
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(colours.size() / 3));
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
using Long = long double;
BENCHMARK(BrightnessTable<Long>)->Name("BrightnessTable/long_double");
BENCHMARK(ContrastTableBuild<Long>)->Name("ContrastTable/long_double");
BENCHMARK(SaturationLevelTable<Long>)->Name("SaturationLevels/long_double");
BENCHMARK(LumaPerPixel<Long>)->Name("LumaPixel/long_double");
BENCHMARK(BrightnessPerPixel<Long>)->Name("BrightnessPixel/long_double");
BENCHMARK(SaturationPerPixel<Long>)->Name("SaturationPixel/long_double");
#endif
BENCHMARK(BrightnessTable<Portable>)->Name("BrightnessTable/portable");
BENCHMARK(ContrastTableBuild<Portable>)->Name("ContrastTable/portable");
BENCHMARK(SaturationLevelTable<Portable>)->Name("SaturationLevels/portable");
BENCHMARK(LumaPerPixel<Portable>)->Name("LumaPixel/portable");
BENCHMARK(BrightnessPerPixel<Portable>)->Name("BrightnessPixel/portable");
BENCHMARK(SaturationPerPixel<Portable>)->Name("SaturationPixel/portable");

}  // namespace

BENCHMARK_MAIN();
