/*
 * Turns levels and counts into canvas coordinates inside a box. The constructor works out the
 * box's extents and all 256 columns once; heights are scaled on each call and measured up from the
 * base row.
 */
#include "quenlix/pixelops/HistogramGeometry.h"

#include "quenlix/pixelops/HistogramFormulas.h"

namespace quenlix {

namespace {
// Canvas coordinates are 32-bit; sums of extreme boxes wrap like the
// platform's integers do.
int32_t Coordinate(int64_t X) { return static_cast<int32_t>(static_cast<uint32_t>(X)); }
}  // namespace

// The members initialise in declaration order, so FHt must stay declared before FBase, which reads
// it.
THistogramGeometry::THistogramGeometry(int32_t BoxLeft, int32_t BoxTop, int32_t BoxWidth, int32_t BoxHeight)
    : FLeft(BoxLeft),
      FTop(BoxTop),
      FWd(Coordinate(static_cast<int64_t>(BoxWidth) - 1)),
      FHt(Coordinate(static_cast<int64_t>(BoxHeight) - 1)),
      FBase(Coordinate(static_cast<int64_t>(BoxTop) + FHt)) {
    // A box 511 wide has FWd = 510, which puts level 10 in column FLeft + 20.
    for (int32_t i = 0; i < 256; ++i) FColumns[static_cast<size_t>(i)] = Coordinate(FLeft + LevelColumn(i, FWd));
}

TRect THistogramGeometry::Frame() const {
    return {FLeft, FTop, Coordinate(static_cast<int64_t>(FLeft) + FWd), Coordinate(static_cast<int64_t>(FTop) + FHt)};
}

int32_t THistogramGeometry::Rise(int64_t Count, int64_t Whole) const {
    if (Whole == 0) return 0;
    // With FHt = 100, a count of 1 out of 4 rises 25 rows.
    return Coordinate(CountRise(Count, Whole, FHt));
}

int32_t THistogramGeometry::Top(int64_t Count, int64_t Whole) const {
    return Coordinate(static_cast<int64_t>(FBase) - Rise(Count, Whole));
}

std::array<TPoint, 258> THistogramGeometry::Curve(const THistogramCounter::TBins& Cumulative, int64_t Total) const {
    std::array<TPoint, 258> points;
    for (int32_t i = 0; i < 256; ++i)
        points[static_cast<size_t>(i)] = {Column(i), Top(Cumulative[static_cast<size_t>(i)], Total)};
    // The last two points drop to the base and run left, closing the outline for filling.
    points[256] = {Column(255), FBase};
    points[257] = {FLeft, FBase};
    return points;
}

}  // namespace quenlix
