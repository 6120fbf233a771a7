#include "quenlix/control/FittedSize.h"

#include <cmath>

#include "framework/classes/Exceptions.h"

namespace quenlix {

long double HoldWith40Bits(long double Value) {
    if (Value == 0 || !std::isfinite(Value)) return Value;
    int exponent = 0;
    const long double mantissa = std::frexp(Value, &exponent);  // [0.5, 1)
    const long double scaled = std::ldexp(mantissa, 40);        // 40 bits before the point, exact
    long double kept = std::trunc(scaled);
    if (std::fabs(scaled - kept) >= 0.5L) kept += std::signbit(scaled) ? -1 : 1;
    return std::ldexp(kept, exponent - 40);
}

long double FitFactor(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight) {
    if (PictureWidth == 0 || PictureHeight == 0) throw EZeroDivide("Floating point division by zero");
    const long double horizontal = HoldWith40Bits(static_cast<long double>(BoxWidth) / PictureWidth);
    const long double vertical = HoldWith40Bits(static_cast<long double>(BoxHeight) / PictureHeight);
    long double factor = vertical < horizontal ? vertical : horizontal;
    if (factor > 1) factor = 1;
    return factor;
}

TPoint FittedSize(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight) {
    const long double factor = FitFactor(BoxWidth, BoxHeight, PictureWidth, PictureHeight);
    return {static_cast<int32_t>(std::trunc(factor * PictureWidth)),
            static_cast<int32_t>(std::trunc(factor * PictureHeight))};
}

}  // namespace quenlix
