/*
 * Mirrors rows of 3-byte pixels in place, either swapping whole rows or reversing the pixels
 * within each row. Both ways split the work with ParallelFor, and each range allocates its own
 * scratch row, so threads share no buffer. An empty view is left alone.
 */
#include "FlipPass.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "../framework/classes/Exceptions.h"
#include "../framework/classes/ParallelFor.h"
#include "PixelMath.h"

namespace {

// A failed allocation surfaces as the framework's EOutOfMemory, not std::bad_alloc.
std::unique_ptr<uint8_t[]> ScratchRow(int32_t RowBytes) {
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(RowBytes > 0 ? RowBytes : 1)]);
    if (!row) throw EOutOfMemory("Out of memory");
    return row;
}

}  // namespace

void TFlipPass::Vertical(const TPixelView& View) {
    if (View.Empty()) return;
    const int32_t H = View.Height;
    const size_t rowBytes = static_cast<size_t>(View.RowBytes);
    // Pair i is row i with row H - 1 - i; the middle row of an odd height stays.
    ParallelFor(H / 2, RowsPerThread(View.Width) / 2 + 1, [&](int64_t first, int64_t end) {
        const auto scratch = ScratchRow(View.RowBytes);
        for (int64_t i = first; i < end; ++i) {
            // i stays below H / 2, so low and high are different rows, as memcpy requires: H = 5
            // pairs 0 with 4 and 1 with 3.
            uint8_t* low = View.Row(static_cast<int32_t>(i));
            uint8_t* high = View.Row(static_cast<int32_t>(H - 1 - i));
            std::memcpy(scratch.get(), high, rowBytes);
            std::memcpy(high, low, rowBytes);
            std::memcpy(low, scratch.get(), rowBytes);
        }
    });
}

void TFlipPass::Horizontal(const TPixelView& View) {
    if (View.Empty()) return;
    const int32_t W = View.Width;
    ParallelFor(View.Height, RowsPerThread(W), [&](int64_t first, int64_t end) {
        const auto scratch = ScratchRow(View.RowBytes);
        for (int64_t r = first; r < end; ++r) {
            uint8_t* row = View.Row(static_cast<int32_t>(r));
            std::memcpy(scratch.get(), row, static_cast<size_t>(3) * W);
            // Reads backwards from the last pixel, keeping each pixel's byte order: W = 4 reads
            // offsets 9, 6, 3, 0.
            const uint8_t* from = scratch.get() + static_cast<size_t>(3) * (W - 1);
            uint8_t* to = row;
            for (int32_t x = 0; x < W; ++x, to += 3, from -= 3) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
    });
}
