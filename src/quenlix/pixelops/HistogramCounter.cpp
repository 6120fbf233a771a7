#include "quenlix/pixelops/HistogramCounter.h"

#include <algorithm>
#include <mutex>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/HistogramFormulas.h"
#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

namespace {

// Pixels whose levels are found in one go.
constexpr int32_t kRun = 512;

// Counts levels into four sets of bins in turn, so that neighbouring pixels
// of one level do not wait on each other's increments.
class TLevelCounts {
public:
    void Add(const uint8_t* Level, int32_t Count) {
        int32_t i = 0;
        for (; i + 4 <= Count; i += 4) {
            ++FBins[0][Level[i]];
            ++FBins[1][Level[i + 1]];
            ++FBins[2][Level[i + 2]];
            ++FBins[3][Level[i + 3]];
        }
        for (; i < Count; ++i) ++FBins[0][Level[i]];
    }
    void AddTo(THistogramCounter::TBins& Bins) const {
        for (size_t i = 0; i < 256; ++i) Bins[i] += FBins[0][i] + FBins[1][i] + FBins[2][i] + FBins[3][i];
    }

private:
    int32_t FBins[4][256] = {};
};

}  // namespace

int32_t THistogramCounter::SaturationLevel(int32_t Max, int32_t Min) { return SaturationLevelOf(Max, Min); }

THistogramCounter::TBins THistogramCounter::CountReference(const TPixelView& View, int32_t Mode) {
    TBins bins{};
    if (View.Empty() || (Mode != 1 && Mode != 2)) return bins;
    for (int32_t r = 0; r < View.Height; ++r) {
        const uint8_t* p = View.Row(r);
        for (int32_t x = 0; x < View.Width; ++x, p += 3) {
            const int32_t B = p[0], G = p[1], R = p[2];
            if (Mode == 1)
                ++bins[static_cast<size_t>(LumaReference(R, G, B))];
            else
                ++bins[static_cast<size_t>(SaturationLevel(std::max({R, G, B}), std::min({R, G, B})))];
        }
    }
    return bins;
}

THistogramCounter::TBins THistogramCounter::Count(const TPixelView& View, int32_t Mode) {
    TBins bins{};
    if (View.Empty() || (Mode != 1 && Mode != 2)) return bins;
    std::mutex merge;
    ParallelFor(View.Height, RowsPerThread(View.Width), [&](int64_t first, int64_t end) {
        TLevelCounts counts;
        const auto levelsOf = Mode == 1 ? PixelKernels().LumaRow : PixelKernels().SaturationLevels;
        // The levels of a run of pixels are found first (in vectors where the
        // processor allows), then counted.
        std::array<uint8_t, kRun> level;
        for (int64_t r = first; r < end; ++r) {
            const uint8_t* p = View.Row(static_cast<int32_t>(r));
            for (int32_t x = 0; x < View.Width; x += kRun) {
                const int32_t n = std::min(kRun, View.Width - x);
                levelsOf(p + 3 * x, n, level.data());
                counts.Add(level.data(), n);
            }
        }
        const std::lock_guard<std::mutex> lock(merge);
        counts.AddTo(bins);
    });
    return bins;
}

}  // namespace quenlix
