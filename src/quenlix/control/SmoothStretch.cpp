#include "quenlix/control/SmoothStretch.h"

#include <algorithm>
#include <cstring>

#include "framework/classes/ParallelFor.h"

namespace quenlix {

namespace {

// Destination rows per thread: below this many pixels a thread is not worth starting.
constexpr int64_t PixelsPerThread = 1 << 16;

// round(Numerator / Denominator), halves up.
inline uint8_t RoundedQuotient(uint64_t Numerator, uint64_t Denominator) {
    return static_cast<uint8_t>((2 * Numerator + Denominator) / (2 * Denominator));
}

// Sums of one destination pixel: blue, green, red (each times alpha where the
// source has alpha) and alpha, over its weighted taps.
struct TSums {
    uint64_t B = 0, G = 0, R = 0, A = 0;
};

// One source row's columns First.. as 0xAARRGGBB (alpha 255 where the source has none).
void ReadRow(const TBitmapImage& Source, int32_t Y, int32_t First, int32_t Count, bool Alpha, uint32_t* Out) {
    if (Alpha) {
        std::memcpy(Out, Source.ScanLine(Y) + static_cast<size_t>(First) * 4, static_cast<size_t>(Count) * 4);
        return;
    }
    Source.GetRow(Y, First, Count, Out);
    for (int32_t i = 0; i < Count; ++i) Out[i] |= 0xFF000000u;
}

// Adds Weight x (the row's horizontal sums for every destination column) to Acc.
void AddRow(const uint32_t* Row, int32_t First, const TAxisTaps& X, int32_t Columns, bool Alpha, uint64_t Weight,
            TSums* Acc) {
    for (int32_t d = 0; d < Columns; ++d) {
        uint64_t b = 0, g = 0, r = 0, a = 0;
        for (int32_t t = X.Start[d]; t < X.Start[d + 1]; ++t) {
            const uint32_t p = Row[X.Taps[t].Source - First];
            const uint64_t w = X.Taps[t].Weight;
            if (Alpha) {
                const uint64_t wa = w * (p >> 24);
                b += wa * (p & 0xFF);
                g += wa * ((p >> 8) & 0xFF);
                r += wa * ((p >> 16) & 0xFF);
                a += wa;
            } else {
                b += w * (p & 0xFF);
                g += w * ((p >> 8) & 0xFF);
                r += w * ((p >> 16) & 0xFF);
            }
        }
        Acc[d].B += Weight * b;
        Acc[d].G += Weight * g;
        Acc[d].R += Weight * r;
        Acc[d].A += Weight * a;
    }
}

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
    out.Total = S == D ? 1 : D < S ? static_cast<uint32_t>(S) : static_cast<uint32_t>(2 * D);
    return out;
}

namespace {
thread_local uint64_t RunsOnThisThread = 0;
}  // namespace

uint64_t SmoothStretchRunsOnThisThread() { return RunsOnThisThread; }

std::unique_ptr<TBitmapImage> SmoothStretch(const TBitmapImage& Source, int32_t DestWidth, int32_t DestHeight,
                                            const TRect& Part) {
    ++RunsOnThisThread;
    const int32_t columns = Part.Width(), rows = Part.Height();
    const bool alpha = Source.HasAlpha();
    auto out = std::make_unique<TBitmapImage>(columns, rows, pf32bit);
    if (alpha) out->SetAlphaFormat(afDefined);
    if (columns <= 0 || rows <= 0) return out;

    const TAxisTaps X = AxisTaps(Source.Width(), DestWidth, Part.Left, columns);
    const TAxisTaps Y = AxisTaps(Source.Height(), DestHeight, Part.Top, rows);
    // Only the source columns the part reaches are read.
    const int32_t first = X.Taps.front().Source, last = X.Taps.back().Source;
    const uint64_t total = static_cast<uint64_t>(X.Total) * Y.Total;

    ParallelFor(rows, std::max<int64_t>(1, PixelsPerThread / columns), [&](int64_t Begin, int64_t End) {
        std::vector<uint32_t> row(static_cast<size_t>(last - first + 1));
        std::vector<TSums> acc(static_cast<size_t>(columns));
        for (int64_t y = Begin; y < End; ++y) {
            std::fill(acc.begin(), acc.end(), TSums{});
            for (int32_t t = Y.Start[y]; t < Y.Start[y + 1]; ++t) {
                ReadRow(Source, Y.Taps[t].Source, first, last - first + 1, alpha, row.data());
                AddRow(row.data(), first, X, columns, alpha, Y.Taps[t].Weight, acc.data());
            }
            uint8_t* target = out->ScanLine(static_cast<int32_t>(y));
            for (int32_t d = 0; d < columns; ++d, target += 4) {
                const TSums& s = acc[d];
                if (!alpha) {
                    target[0] = RoundedQuotient(s.B, total);
                    target[1] = RoundedQuotient(s.G, total);
                    target[2] = RoundedQuotient(s.R, total);
                    target[3] = 0;
                } else if (s.A == 0) {
                    std::memset(target, 0, 4);
                } else {
                    target[0] = RoundedQuotient(s.B, s.A);
                    target[1] = RoundedQuotient(s.G, s.A);
                    target[2] = RoundedQuotient(s.R, s.A);
                    target[3] = RoundedQuotient(s.A, total);
                }
            }
        }
    });
    return out;
}

}  // namespace quenlix
