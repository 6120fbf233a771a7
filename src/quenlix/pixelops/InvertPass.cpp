#include "quenlix/pixelops/InvertPass.h"

#include <cstdint>

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

void TInvertPass::Apply(const TPixelView& View) {
    if (View.Bits == nullptr) return;
    // The byte count is the unsigned 32-bit product of the row size and height.
    const uint32_t count = static_cast<uint32_t>(View.RowBytes) * static_cast<uint32_t>(View.Height);
    const auto invert = PixelKernels().InvertBytes;
    ParallelFor(count, PassBytesPerThread, [&](int64_t first, int64_t end) {
        invert(View.Bits + first, static_cast<size_t>(end - first));
    });
}

}  // namespace quenlix
