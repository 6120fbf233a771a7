#include "quenlix/control/SmoothStretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/control/SmoothStretchReference.h"
#include "quenlix/pixelops/PixelKernels.h"

namespace quenlix {

namespace {

// Destination rows per thread: below this many pixels a thread is not worth starting.
constexpr int64_t PixelsPerThread = 1 << 16;

// Source rows summed in one go down the columns (their totals stay in registers).
constexpr int MaxGroup = 8;

// The largest product of a straight-alpha colour and its alpha.
constexpr uint64_t AlphaTimesColour = 255 * 255;

// The sum of an axis's weights for one destination index (AxisTaps' Total).
uint64_t AxisTotal(int64_t SourceSize, int64_t DestSize) {
    return SourceSize == DestSize ? 1 : DestSize < SourceSize ? SourceSize : 2 * DestSize;
}

// The horizontal taps as the across kernel reads them: each tap's offset into
// the column sums (Channels per source pixel, from source column First) and
// its weight.
struct TTapTable {
    std::vector<int32_t> Offset;
    std::vector<uint32_t> Weight;
    TTapTable(const TAxisTaps& X, int32_t First, int Channels) {
        Offset.reserve(X.Taps.size());
        Weight.reserve(X.Taps.size());
        for (const TAxisTap& t : X.Taps) {
            Offset.push_back((t.Source - First) * Channels);
            Weight.push_back(t.Weight);
        }
    }
};

}  // namespace

TAxisTaps AxisTaps(int32_t SourceSize, int32_t DestSize, int32_t First, int32_t Count) {
    TAxisTaps out;
    out.Start.reserve(static_cast<size_t>(Count) + 1);
    const int64_t S = SourceSize, D = DestSize;
    for (int64_t d = First; d < First + Count; ++d) {
        out.Start.push_back(static_cast<int32_t>(out.Taps.size()));
        if (S == D) {
            out.Taps.push_back({static_cast<int32_t>(d), 1});
        } else if (D < S) {
            // Destination d covers [d S, (d + 1) S), source i [i D, (i + 1) D), in 1/D source pixels.
            const int64_t lo = d * S, hi = (d + 1) * S;
            for (int64_t i = lo / D; i * D < hi; ++i) {
                const int64_t w = std::min(hi, (i + 1) * D) - std::max(lo, i * D);
                if (w > 0) out.Taps.push_back({static_cast<int32_t>(i), static_cast<uint32_t>(w)});
            }
        } else {
            // The sample at source position (d + 1/2) S / D - 1/2, in 1/(2 D) source pixels.
            const int64_t pos = (2 * d + 1) * S - D;
            const int64_t i = pos <= 0 ? 0 : pos / (2 * D);
            const int64_t r = pos <= 0 ? 0 : pos % (2 * D);
            if (i >= S - 1) {
                out.Taps.push_back({static_cast<int32_t>(S - 1), static_cast<uint32_t>(2 * D)});
            } else {
                out.Taps.push_back({static_cast<int32_t>(i), static_cast<uint32_t>(2 * D - r)});
                if (r > 0) out.Taps.push_back({static_cast<int32_t>(i + 1), static_cast<uint32_t>(r)});
            }
        }
    }
    out.Start.push_back(static_cast<int32_t>(out.Taps.size()));
    out.Total = static_cast<uint32_t>(AxisTotal(S, D));
    return out;
}

namespace {
thread_local uint64_t RunsOnThisThread = 0;
}  // namespace

uint64_t SmoothStretchRunsOnThisThread() { return RunsOnThisThread; }

std::unique_ptr<TBitmapImage> SmoothStretch(const TBitmapImage& Source, int32_t DestWidth, int32_t DestHeight,
                                            const TRect& Part) {
    ++RunsOnThisThread;
    const bool alpha = Source.HasAlpha();
    // The column sums are 32-bit: at most the vertical total times 255 x 255.
    if (alpha && AxisTotal(Source.Height(), DestHeight) * AlphaTimesColour > UINT32_MAX)
        return SmoothStretchReference(Source, DestWidth, DestHeight, Part);
    const int32_t columns = Part.Width(), rows = Part.Height();
    auto out = std::make_unique<TBitmapImage>(columns, rows, pf32bit);
    if (alpha) out->SetAlphaFormat(afDefined);
    if (columns <= 0 || rows <= 0) return out;

    const TAxisTaps X = AxisTaps(Source.Width(), DestWidth, Part.Left, columns);
    const TAxisTaps Y = AxisTaps(Source.Height(), DestHeight, Part.Top, rows);
    // Only the source columns the part reaches are read.
    const int32_t first = X.Taps.front().Source, last = X.Taps.back().Source;
    const size_t span = static_cast<size_t>(last - first + 1);
    const uint64_t total = static_cast<uint64_t>(X.Total) * Y.Total;
    // 24- and 32-bit rows are read where they are; other depths are unpacked
    // to B, G, R, 0 (the byte order of 0x00RRGGBB on little-endian machines).
    const int bits = Source.BitsPerPixel();
    const bool direct = bits == 24 || bits == 32;
    // Rows summed at once: unpacked rows share one buffer, so one at a time.
    const int32_t group = direct ? MaxGroup : 1;
    const int channels = bits == 24 ? 3 : 4;
    const TPixelKernels& kernels = PixelKernels();
    const TTapTable across(X, first, channels);

    ParallelFor(rows, std::max<int64_t>(1, PixelsPerThread / columns), [&](int64_t Begin, int64_t End) {
        // One more pixel's room: the across kernel reads four sums per pixel.
        std::vector<uint32_t> sums((span + 1) * static_cast<size_t>(channels));
        std::vector<uint64_t> pixels(static_cast<size_t>(columns) * 4);
        std::vector<uint32_t> unpacked(direct ? 0 : span);
        const uint8_t* rowsRead[MaxGroup];
        uint32_t weights[MaxGroup];
        for (int64_t y = Begin; y < End; ++y) {
            // Down the columns first: the source rows of this destination row,
            // a group at a time, read in order.
            for (int32_t t = Y.Start[y]; t < Y.Start[y + 1]; t += group) {
                const int count = static_cast<int>(std::min<int32_t>(group, Y.Start[y + 1] - t));
                for (int r = 0; r < count; ++r) {
                    const int32_t sourceRow = Y.Taps[t + r].Source;
                    weights[r] = Y.Taps[t + r].Weight;
                    if (direct) {
                        rowsRead[r] = Source.ScanLine(sourceRow) + static_cast<size_t>(first) * channels;
                    } else {
                        Source.GetRow(sourceRow, first, static_cast<int32_t>(span), unpacked.data());
                        rowsRead[r] = reinterpret_cast<const uint8_t*>(unpacked.data());
                    }
                }
                const bool add = t != Y.Start[y];
                if (alpha) kernels.WeightAlphaRows(rowsRead, weights, count, span, add, sums.data());
                else kernels.WeightRows(rowsRead, weights, count, span * channels, add, sums.data());
            }
            // Then across, from the sums.
            kernels.WeightTaps(sums.data(), X.Start.data(), across.Offset.data(), across.Weight.data(), columns,
                               pixels.data());
            kernels.RoundedQuotients(pixels.data(), columns, total, alpha, out->ScanLine(static_cast<int32_t>(y)));
        }
    });
    return out;
}

}  // namespace quenlix
