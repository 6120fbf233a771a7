/*
 * Resamples part of an image by summing weighted source pixels in 64-bit integers and dividing
 * only once per channel at the end. AxisTaps supplies the weights of both axes; for each
 * destination row, ReadRow unpacks a contributing source row and AddRow adds it to one accumulator
 * per column. Rows are shared out among threads, each call working with its own buffers and
 * writing only its own output rows.
 */
#include "quenlix/control/SmoothStretchReference.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/control/SmoothStretch.h"

namespace quenlix {

namespace {

// Destination rows per thread: below this many pixels a thread is not worth starting.
constexpr int64_t PixelsPerThread = 1 << 16;

// round(Numerator / Denominator), halves up.
inline uint8_t RoundedQuotient(uint64_t Numerator, uint64_t Denominator) {
    // Denominator must not be 0. The result fits a byte because the callers divide weighted sums
    // of byte values by the sum of the same weights.
    return static_cast<uint8_t>((2 * Numerator + Denominator) / (2 * Denominator));
}

// Sums of one destination pixel: blue, green, red (each times alpha where the
// source has alpha) and alpha, over its weighted taps.
struct TSums {
    // A stays 0 for a source without alpha, whose pixels are divided by the fixed total instead.
    uint64_t B = 0, G = 0, R = 0, A = 0;
};

// One source row's columns First.. as 0xAARRGGBB (alpha 255 where the source has none).
void ReadRow(const TBitmapImage& Source, int32_t Y, int32_t First, int32_t Count, bool Alpha, uint32_t* Out) {
    if (Alpha) {
        // Copies four bytes per pixel, so this path needs a source with alpha to be stored at 32
        // bits.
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
            // Row starts at source column First, while the taps hold columns of the whole source.
            const uint32_t p = Row[X.Taps[t].Source - First];
            const uint64_t w = X.Taps[t].Weight;
            if (Alpha) {
                // Narrowing 3 pixels to 2 gives the first one weights 2 and 1. If those pixels are
                // opaque red 200 and fully transparent, r is 2 x 255 x 200 = 102000 and a is 510:
                // red stays 200 and alpha becomes 510 / 3 = 170, with a vertical weight of 1.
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

std::unique_ptr<TBitmapImage> SmoothStretchReference(const TBitmapImage& Source, int32_t DestWidth,
                                                     int32_t DestHeight, const TRect& Part) {
    const int32_t columns = Part.Width(), rows = Part.Height();
    const bool alpha = Source.HasAlpha();
    auto out = std::make_unique<TBitmapImage>(columns, rows, pf32bit);
    if (alpha) out->SetAlphaFormat(afDefined);
    // An empty part has no taps for front() and back(), and zero columns would be a division by
    // zero below.
    if (columns <= 0 || rows <= 0) return out;

    const TAxisTaps X = AxisTaps(Source.Width(), DestWidth, Part.Left, columns);
    const TAxisTaps Y = AxisTaps(Source.Height(), DestHeight, Part.Top, rows);
    // Only the source columns the part reaches are read.
    const int32_t first = X.Taps.front().Source, last = X.Taps.back().Source;
    // Each destination pixel's weights add up to this same product, so one divisor serves the
    // whole part.
    const uint64_t total = static_cast<uint64_t>(X.Total) * Y.Total;

    // A part 1000 columns wide asks for 65 rows per thread; one wider than 65536 would give 0,
    // hence the minimum of 1.
    ParallelFor(rows, std::max<int64_t>(1, PixelsPerThread / columns), [&](int64_t Begin, int64_t End) {
        std::vector<uint32_t> row(static_cast<size_t>(last - first + 1));
        std::vector<TSums> acc(static_cast<size_t>(columns));
        // y counts from the part's top, as do Y.Start and the rows of the output.
        for (int64_t y = Begin; y < End; ++y) {
            // The accumulators are reused, so the previous row's sums must go first.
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
                    // The colour sums carry alpha as a factor, so they are divided by the alpha
                    // sum, which the branch above has shown not to be 0. Alpha itself is a plain
                    // mean over the total.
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
