#pragma once
// The contrast pass's table in extended precision with a single slope.
// Templates over the extended type (see PixelMath.h); the library runs them
// in Extended.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

// Slope step N = Trunc(Value * 0.01 * 31), held within -31..31.
template <ExtendedNumber X = Extended>
inline int32_t ContrastStep(int32_t Value) {
    const X n = TruncExt(X(Value) * X(0.01_dec) * 31);
    if (n < -31) return -31;
    if (n > 31) return 31;
    return static_cast<int32_t>(WholeToInt(n));
}

// Level i maps to Round((i - 127) * M + 127), M = 32 / (32 - |N|) as a single,
// its reciprocal (again a single) for a negative N.
template <ExtendedNumber X = Extended>
inline std::array<uint8_t, 256> ContrastTable(int32_t Value) {
    const int32_t N = ContrastStep<X>(Value);
    const int32_t Dv = 32 - std::abs(N);
    float M = static_cast<float>(X(32) / Dv);
    if (N < 0) M = static_cast<float>(1 / X(M));
    std::array<uint8_t, 256> table{};
    for (int32_t i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = ClampLevel(RoundExt(X(i - 127) * M + 127));
    return table;
}

}  // namespace quenlix
