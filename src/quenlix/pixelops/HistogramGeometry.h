#pragma once
// Where a histogram's levels and heights fall in its box: level i in column
// BoxLeft + Round(i / 255 * (BoxWidth - 1)), heights up from the bottom row
// BoxTop + BoxHeight - 1, scaled to BoxHeight - 1 rows.
#include <array>
#include <cstdint>

#include "quenlix/framework/graphics/Types.h"
#include "quenlix/pixelops/HistogramCounter.h"

namespace quenlix {

class THistogramGeometry {
public:
    THistogramGeometry(int32_t BoxLeft, int32_t BoxTop, int32_t BoxWidth, int32_t BoxHeight);

    int32_t Column(int32_t Level) const { return FColumns[static_cast<size_t>(Level)]; }
    int32_t Base() const { return FBase; }
    // The background rectangle (right and bottom left out by the canvas).
    TRect Frame() const;
    // Rows that Count out of Whole rises above the base: Round(Count / Whole * Ht).
    // Nothing to scale by (Whole 0) rises nothing.
    int32_t Rise(int64_t Count, int64_t Whole) const;
    // The row that rise reaches: Base - Rise.
    int32_t Top(int64_t Count, int64_t Whole) const;
    // The filled curve of running totals (Cumulative[255] is the pixel count
    // when every pixel was counted): 256 level points, then back along the
    // base line to the box's left edge.
    std::array<TPoint, 258> Curve(const THistogramCounter::TBins& Cumulative, int64_t Total) const;

private:
    int32_t FLeft, FTop, FWd, FHt, FBase;
    std::array<int32_t, 256> FColumns;
};

}  // namespace quenlix
