#include "quenlix/pixelops/ContrastPass.h"

#include <algorithm>
#include <cstdlib>

#include "framework/classes/ParallelFor.h"
#include "quenlix/pixelops/PixelKernels.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

TContrastPass::TContrastPass(int32_t Value) : FValue(Value), FTable(ReferenceTable(Value)) {}

int32_t TContrastPass::Step(int32_t Value) {
    const Extended n = TruncExt(static_cast<Extended>(Value) * 0.01L * 31);
    return static_cast<int32_t>(WholeToInt(std::clamp<Extended>(n, -31, 31)));
}

TContrastPass::TTable TContrastPass::ReferenceTable(int32_t Value) {
    const int32_t N = Step(Value);
    const int32_t Dv = 32 - std::abs(N);
    float M = static_cast<float>(static_cast<Extended>(32) / Dv);
    if (N < 0) M = static_cast<float>(1 / static_cast<Extended>(M));
    TTable table{};
    for (int32_t i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = ClampLevel(RoundExt(static_cast<Extended>(i - 127) * M + 127));
    return table;
}

void TContrastPass::ApplyReference(const TPixelView& View, int32_t Value) {
    if (Value == 0 || View.Empty()) return;
    const TTable table = ReferenceTable(Value);
    const uint64_t count = static_cast<uint64_t>(View.RowBytes) * static_cast<uint64_t>(View.Height);
    for (uint64_t i = 0; i < count; ++i) View.Bits[i] = table[View.Bits[i]];
}

void TContrastPass::Apply(const TPixelView& View) const {
    if (FValue == 0 || View.Empty()) return;
    const int64_t count = static_cast<int64_t>(View.RowBytes) * View.Height;
    const auto map = PixelKernels().MapBytes;
    ParallelFor(count, PassBytesPerThread, [&](int64_t first, int64_t end) {
        map(View.Bits + first, static_cast<size_t>(end - first), FTable.data());
    });
}

}  // namespace quenlix
