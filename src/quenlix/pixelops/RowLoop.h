#pragma once
// The row loops the pixel passes share: a kernel that takes one row (its
// pixels and width) run over a range of rows on the calling thread, or over
// the whole picture on all cores.
#include <cstdint>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

template <typename TRow>
void ForEachRow(const TPixelView& View, int64_t FirstRow, int64_t EndRow, const TRow& Row) {
    for (int64_t r = FirstRow; r < EndRow; ++r) Row(View.Row(static_cast<int32_t>(r)), View.Width);
}

// Below RowsPerThread rows per thread the picture stays on the calling thread.
template <typename TRow>
void ForEachRowOnAllCores(const TPixelView& View, const TRow& Row) {
    if (View.Empty()) return;
    ParallelFor(View.Height, RowsPerThread(View.Width),
                [&](int64_t first, int64_t end) { ForEachRow(View, first, end, Row); });
}

}  // namespace quenlix
