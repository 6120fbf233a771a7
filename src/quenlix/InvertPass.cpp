#include "InvertPass.h"

#include <cstdint>
#include <cstring>

#include "../framework/classes/ParallelFor.h"

void TInvertPass::Apply(const TPixelView& View) {
    if (View.Bits == nullptr) return;
    // The byte count is the unsigned 32-bit product of the row size and height.
    const uint32_t count = static_cast<uint32_t>(View.RowBytes) * static_cast<uint32_t>(View.Height);
    uint8_t* bits = View.Bits;
    ParallelFor(count, 1 << 20, [&](int64_t first, int64_t end) {
        int64_t i = first;
        for (; i + 8 <= end; i += 8) {
            uint64_t word;
            std::memcpy(&word, bits + i, 8);
            word = ~word;
            std::memcpy(bits + i, &word, 8);
        }
        for (; i < end; ++i) bits[i] = static_cast<uint8_t>(255 - bits[i]);
    });
}
