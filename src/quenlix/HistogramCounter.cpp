/*
 * Counts the pixels of a 3-byte blue, green, red view by level: luma for Mode 1, saturation for
 * Mode 2. The reference count walks the view row by row with the plain formulas, while the other
 * splits the rows over ParallelFor and looks saturation up in a table filled from the same
 * formula. An empty view or another Mode gives all zero bins in both.
 */
#include "HistogramCounter.h"

#include <algorithm>
#include <mutex>

#include "../framework/classes/ParallelFor.h"
#include "Luma.h"
#include "PixelMath.h"

namespace {

// The saturation level of every (Max, Min) pair, from the plain formula.
struct TSaturationLevels {
    std::array<std::array<uint8_t, 256>, 256> Level{};
    // Fills only Min <= Max, as the largest channel is never below the smallest; the other entries
    // stay 0 and are not read.
    TSaturationLevels() {
        for (int32_t mx = 0; mx < 256; ++mx)
            for (int32_t mn = 0; mn <= mx; ++mn)
                Level[static_cast<size_t>(mx)][static_cast<size_t>(mn)] =
                    static_cast<uint8_t>(THistogramCounter::SaturationLevel(mx, mn));
    }
};

const TSaturationLevels& SaturationLevels() {
    // Built once, on the first call; C++ makes this initialisation thread-safe.
    static const TSaturationLevels levels;
    return levels;
}

}  // namespace

int32_t THistogramCounter::SaturationLevel(int32_t Max, int32_t Min) {
    // Black would divide 0 by 0. Max 200 and Min 150 give 50 / 200 * 255 = 63.75, so level 64.
    if (Max == 0) return 0;
    return static_cast<int32_t>(WholeToInt(RoundExt(static_cast<Extended>(Max - Min) / Max * 255)));
}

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
    const auto& levels = SaturationLevels().Level;
    std::mutex merge;
    ParallelFor(View.Height, RowsPerThread(View.Width), [&](int64_t first, int64_t end) {
        // Two sets of bins, alternating by column, so that neighbouring pixels
        // of one level do not wait on each other's increments.
        std::array<TBins, 2> local{};
        for (int64_t r = first; r < end; ++r) {
            const uint8_t* p = View.Row(static_cast<int32_t>(r));
            for (int32_t x = 0; x < View.Width; ++x, p += 3) {
                const int32_t B = p[0], G = p[1], R = p[2];
                const size_t level = Mode == 1 ? static_cast<size_t>(LumaFast(R, G, B))
                                               : levels[static_cast<size_t>(std::max({R, G, B}))]
                                                       [static_cast<size_t>(std::min({R, G, B}))];
                ++local[x & 1][level];
            }
        }
        // Taken once per range, after its counting, so threads wait only for the 256 additions;
        // the sums are the same in whatever order the ranges finish.
        const std::lock_guard<std::mutex> lock(merge);
        for (size_t i = 0; i < 256; ++i) bins[i] += local[0][i] + local[1][i];
    });
    return bins;
}
