#pragma once
// Luma of a colour, Round(0.299 R + 0.587 G + 0.114 B) in extended precision
// with the sum formed red, green, blue. Shared by the brightness pass, ToGray
// and the brightness histogram.
#include <cstdint>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

// The plain formula.
template <ExtendedNumber X = Extended>
inline X LumaOf(int32_t R, int32_t G, int32_t B) {
    return RoundExt(X(0.299_dec) * R + X(0.587_dec) * G + X(0.114_dec) * B);
}

template <ExtendedNumber X = Extended>
inline int32_t LumaReference(int32_t R, int32_t G, int32_t B) {
    return static_cast<int32_t>(WholeToInt(LumaOf<X>(R, G, B)));
}

// The plain formula, out of line for the rare ties of the fast one.
[[gnu::noinline]] inline int32_t LumaTie(int32_t R, int32_t G, int32_t B) { return LumaReference(R, G, B); }

// The same value from the exact sum 299 R + 587 G + 114 B (in thousandths).
// Away from a tie the extended sum is off by far less than the 1/1000 that
// separates it from the tie, so it rounds like the exact one; at an exact
// tie the extended rounding of the constants decides, so the plain formula
// answers (one colour in a thousand).
inline int32_t LumaFast(int32_t R, int32_t G, int32_t B) {
    const auto n = static_cast<uint32_t>(299 * R + 587 * G + 114 * B);
    const uint32_t q = n / 1000;
    const uint32_t rem = n - q * 1000;
    if (rem == 500) [[unlikely]]
        return LumaTie(R, G, B);
    return static_cast<int32_t>(q + (rem > 500));
}

}  // namespace quenlix
