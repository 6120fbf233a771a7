/*
 * Maps every byte of a view through a 256-entry table that the constructor builds once from the
 * percentage. Apply shares the bytes out over threads and gives each range to the chosen kernel,
 * while ApplyReference builds its own table and walks the bytes in order.
 */
#include "quenlix/pixelops/ContrastPass.h"

#include "quenlix/framework/classes/ParallelFor.h"
#include "quenlix/pixelops/ContrastFormulas.h"
#include "quenlix/pixelops/PixelKernels.h"

namespace quenlix {

TContrastPass::TContrastPass(int32_t Value) : FValue(Value), FTable(ReferenceTable(Value)) {}

// For example, 50 gives 15.5, cut to step 15, so the slope is 32 / 17.
int32_t TContrastPass::Step(int32_t Value) { return ContrastStep(Value); }

TContrastPass::TTable TContrastPass::ReferenceTable(int32_t Value) { return ContrastTable(Value); }

void TContrastPass::ApplyReference(const TPixelView& View, int32_t Value) {
    if (Value == 0 || View.Empty()) return;
    const TTable table = ReferenceTable(Value);
    const uint64_t count = static_cast<uint64_t>(View.RowBytes) * static_cast<uint64_t>(View.Height);
    for (uint64_t i = 0; i < count; ++i) View.Bits[i] = table[View.Bits[i]];
}

void TContrastPass::Apply(const TPixelView& View) const {
    // Value 0 has slope 32 / 32 = 1, so its table would map each level to itself.
    if (FValue == 0 || View.Empty()) return;
    // Widened before the multiplication, so the product is formed in 64 bits.
    const int64_t count = static_cast<int64_t>(View.RowBytes) * View.Height;
    const auto map = PixelKernels().MapBytes;
    ParallelFor(count, PassBytesPerThread, [&](int64_t first, int64_t end) {
        map(View.Bits + first, static_cast<size_t>(end - first), FTable.data());
    });
}

}  // namespace quenlix
