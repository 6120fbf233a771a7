/*
 * Mirrors a view in place, top for bottom by exchanging whole rows or left for right through the
 * row kernel. Both directions spread their rows over threads, and each pair of rows belongs to one
 * thread alone.
 */
#include "quenlix/pixelops/FlipPass.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "quenlix/framework/classes/PixelMemory.h"
#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/RowLoop.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

namespace {

TPixelBlock ScratchRow(int32_t RowBytes) { return NewPixels(RowBytes); }

}  // namespace

void TFlipPass::Vertical(const TPixelView& View) {
    if (View.Empty()) return;
    const int32_t H = View.Height;
    const size_t rowBytes = static_cast<size_t>(View.RowBytes);
    // Pair i is row i with row H - 1 - i; the middle row of an odd height stays.
    ParallelFor(H / 2, RowsPerThread(View.Width) / 2 + 1, [&](int64_t first, int64_t end) {
        // One scratch row per range, since ranges running at the same time would overwrite a
        // shared one.
        const auto scratch = ScratchRow(View.RowBytes);
        for (int64_t i = first; i < end; ++i) {
            uint8_t* low = View.Row(static_cast<int32_t>(i));
            // With H = 5 the pairs are 0 with 4 and 1 with 3.
            uint8_t* high = View.Row(static_cast<int32_t>(H - 1 - i));
            // The high row is saved first because the next copy overwrites it.
            std::memcpy(scratch.get(), high, rowBytes);
            std::memcpy(high, low, rowBytes);
            std::memcpy(low, scratch.get(), rowBytes);
        }
    });
}

void TFlipPass::Horizontal(const TPixelView& View) {
    ForEachRowOnAllCores(View, PixelKernels().MirrorRow);
}

}  // namespace quenlix
