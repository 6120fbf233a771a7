/*
 * Rounds a long double to 40 significant bits and passes the fitting on to the header's template.
 */
#include "quenlix/control/FittedSize.h"

#include <cmath>

namespace quenlix {

long double HoldWith40Bits(long double Value) {
    if (Value == 0 || !std::isfinite(Value)) return Value;
    int exponent = 0;
    const long double mantissa = std::frexp(Value, &exponent);  // [0.5, 1)
    const long double scaled = std::ldexp(mantissa, 40);        // 40 bits before the point, exact
    long double kept = std::trunc(scaled);
    if (std::fabs(scaled - kept) >= 0.5L) kept += std::signbit(scaled) ? -1 : 1;
    // A mantissa rounded up to 2^40 needs no special case: scaling back gives exactly the next
    // power of two.
    return std::ldexp(kept, exponent - 40);
}

TPoint FittedSize(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight) {
    return FittedSizeIn(BoxWidth, BoxHeight, PictureWidth, PictureHeight);
}

}  // namespace quenlix
