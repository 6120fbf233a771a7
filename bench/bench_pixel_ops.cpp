// The control's pixel operations as the demo runs them (lock, passes, write
// back, repaint), on a 32-bit picture of 220 x 165 and of 6000 x 4000, beside
// two baselines: Copy (memcpy of the 24-bit buffer) and Pass (b = 255 - b over
// the buffer on all cores). Each benchmark reports "xPass", its time as a
// multiple of Pass for the same size in the same run. The kernel level in use
// ("simd" in the context) follows QUENLIX_SIMD; run once per level to compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/control/Quenlix.h"
#include "quenlix/pixelops/PixelKernels.h"

using namespace quenlix;

namespace {

using Clock = std::chrono::steady_clock;

struct TSize {
    int32_t Width, Height;
    std::string Name() const { return std::to_string(Width) + "x" + std::to_string(Height); }
};

const TSize Sizes[] = {{220, 165}, {6000, 4000}};

// A photo-like picture: smooth colour fields with some grain.
std::vector<uint8_t> MakeBuffer(const TSize& Size, int32_t RowBytes) {
    std::vector<uint8_t> bits(static_cast<size_t>(RowBytes) * Size.Height, 0);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < Size.Height; ++y) {
        uint8_t* p = bits.data() + static_cast<size_t>(y) * RowBytes;
        const double fy = static_cast<double>(y) / Size.Height;
        for (int32_t x = 0; x < Size.Width; ++x, p += 3) {
            const double fx = static_cast<double>(x) / Size.Width;
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>((noise >> 28) & 15) - 8;
            const auto level = [&](double v) { return static_cast<uint8_t>(std::clamp(v + grain, 0.0, 255.0)); };
            p[0] = level(120 + 90 * std::sin(6.0 * fx + 1.0) * std::cos(4.0 * fy));
            p[1] = level(110 + 80 * std::cos(5.0 * fx - 3.0 * fy));
            p[2] = level(130 + 100 * std::sin(3.0 * fx * fy + 7.0 * fy));
        }
    }
    return bits;
}

// One control per size, holding the picture, with the buffer it started from.
struct TPictureFixture {
    std::unique_ptr<TQuenlix> Control;
    std::vector<uint8_t> Original;

    explicit TPictureFixture(const TSize& Size) : Control(std::make_unique<TQuenlix>(nullptr)) {
        Control->Picture()->Bitmap()->SetSize(Size.Width, Size.Height);  // 32 bits, B,G,R,X
        Control->LockBits();
        Original = MakeBuffer(Size, Control->FRowBytes);
        Control->UnlockBits(nullptr);
        Restore();
    }
    void Restore() {
        Control->LockBits();
        std::memcpy(Control->FBits, Original.data(), Original.size());
        Control->UnlockBits(Control->Picture()->Bitmap()->Handle());
    }
};

TPictureFixture& Fixture(const TSize& Size) {
    static std::unique_ptr<TPictureFixture> small, large;
    auto& slot = Size.Width == 220 ? small : large;
    if (!slot) slot = std::make_unique<TPictureFixture>(Size);
    return *slot;
}

void InvertBytes(uint8_t* Bits, int64_t Count) {
    ParallelFor(Count, 1 << 18, [&](int64_t first, int64_t end) {
        int64_t i = first;
        for (; i + 8 <= end; i += 8) {
            uint64_t w;
            std::memcpy(&w, Bits + i, 8);
            w = ~w;
            std::memcpy(Bits + i, &w, 8);
        }
        for (; i < end; ++i) Bits[i] = static_cast<uint8_t>(255 - Bits[i]);
    });
}

// Seconds of one Pass over a buffer of this size: the median of many runs.
double PassSeconds(const TSize& Size) {
    const int32_t rowBytes = (3 * Size.Width + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * Size.Height, 7);
    std::vector<double> runs(Size.Width > 1000 ? 41 : 4001);
    for (double& run : runs) {
        const auto t0 = Clock::now();
        InvertBytes(bits.data(), static_cast<int64_t>(bits.size()));
        run = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    benchmark::DoNotOptimize(bits.data());
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

double PassTime[2];

void Report(benchmark::State& State, double Total, int SizeIndex) {
    if (State.iterations() > 0) State.counters["xPass"] = Total / static_cast<double>(State.iterations()) / PassTime[SizeIndex];
}

// An operation on the control, timed alone; the picture is put back between runs.
void RunOperation(benchmark::State& State, int SizeIndex, const std::function<void(TQuenlix&)>& Operation,
                  bool ChangesPicture) {
    TPictureFixture& fixture = Fixture(Sizes[SizeIndex]);
    double total = 0;
    for (auto _ : State) {
        const auto t0 = Clock::now();
        Operation(*fixture.Control);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        State.SetIterationTime(seconds);
        total += seconds;
        if (ChangesPicture) fixture.Restore();
    }
    Report(State, total, SizeIndex);
}

void RunBaseline(benchmark::State& State, int SizeIndex, bool Copy) {
    const TSize& size = Sizes[SizeIndex];
    const int32_t rowBytes = (3 * size.Width + 3) & ~3;
    std::vector<uint8_t> a = MakeBuffer(size, rowBytes), b(a.size());
    double total = 0;
    for (auto _ : State) {
        const auto t0 = Clock::now();
        if (Copy)
            std::memcpy(b.data(), a.data(), a.size());
        else
            InvertBytes(a.data(), static_cast<int64_t>(a.size()));
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        State.SetIterationTime(seconds);
        total += seconds;
        benchmark::DoNotOptimize(b.data());
    }
    Report(State, total, SizeIndex);
}

void Register() {
    for (int s = 0; s < 2; ++s) {
        const std::string size = "/" + Sizes[s].Name();
        const auto add = [&](const std::string& op, std::function<void(TQuenlix&)> run, bool changes) {
            benchmark::RegisterBenchmark((op + size).c_str(), [s, run, changes](benchmark::State& state) {
                RunOperation(state, s, run, changes);
            })->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        benchmark::RegisterBenchmark(("Copy" + size).c_str(), [s](benchmark::State& state) { RunBaseline(state, s, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Pass" + size).c_str(), [s](benchmark::State& state) { RunBaseline(state, s, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        add("Brightness", [](TQuenlix& q) { q.Brightness(37); }, true);
        add("Saturation", [](TQuenlix& q) { q.Saturation(37); }, true);
        add("Contrast", [](TQuenlix& q) { q.AdjustImage(0, 50, 0); }, true);
        add("AdjustImage", [](TQuenlix& q) { q.AdjustImage(-57, 30, 20); }, true);
        add("ToGray", [](TQuenlix& q) { q.ToGray(); }, true);
        add("Invert", [](TQuenlix& q) { q.Invert(); }, true);
        add("FlipHorizontal", [](TQuenlix& q) { q.FlipHorizontal(); }, true);
        add("FlipVertical", [](TQuenlix& q) { q.FlipVertical(); }, true);
        // Each turn makes a new image; turning on from the last one keeps the
        // work the same without putting the picture back.
        add("RotateClockwise", [](TQuenlix& q) { q.RotateClockwise(); }, false);
        static TBitmap box;
        box.SetSize(177, 61);
        add("HistogramBrightness", [](TQuenlix& q) { q.DrawHistogram(1, true, box.Canvas(), 0, 0, 177, 61); }, false);
        add("HistogramSaturation", [](TQuenlix& q) { q.DrawHistogram(2, true, box.Canvas(), 0, 0, 177, 61); }, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("simd", SimdLevelName(PixelKernels().Level));
    for (int s = 0; s < 2; ++s) PassTime[s] = PassSeconds(Sizes[s]);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
