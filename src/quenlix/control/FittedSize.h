#pragma once
// The size a picture gets when it is fitted into a box and never enlarged, as the
// demo fits an arriving picture: each factor (box side / picture side, extended
// precision) is held with 40 significant bits, rounded half away from zero at the
// 40th bit; the smaller one wins, capped at 1; the products are truncated.
// Templates over the extended type (see PixelMath.h); the library runs them in
// Extended.
#include <cstdint>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/graphics/Types.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

long double HoldWith40Bits(long double Value);
inline TPortableExtended HoldWith40Bits(TPortableExtended Value) { return Value.HalvesAwayToBits(40); }

// Raises EZeroDivide when the picture has no width or height.
template <ExtendedNumber X = Extended>
X FitFactor(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight) {
    if (PictureWidth == 0 || PictureHeight == 0) throw EZeroDivide("Floating point division by zero");
    const X horizontal = HoldWith40Bits(X(BoxWidth) / PictureWidth);
    const X vertical = HoldWith40Bits(X(BoxHeight) / PictureHeight);
    X factor = vertical < horizontal ? vertical : horizontal;
    if (factor > 1) factor = 1;
    return factor;
}

// Width and height of the fitted picture (a side may truncate to 0).
template <ExtendedNumber X = Extended>
TPoint FittedSizeIn(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight) {
    const X factor = FitFactor<X>(BoxWidth, BoxHeight, PictureWidth, PictureHeight);
    return {static_cast<int32_t>(WholeToInt(TruncExt(factor * PictureWidth))),
            static_cast<int32_t>(WholeToInt(TruncExt(factor * PictureHeight)))};
}

TPoint FittedSize(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight);

// The layout's scale factor for one side: the extended quotient stored as a single.
template <ExtendedNumber X = Extended>
float SingleScale(int32_t Side, int32_t PictureSide) {
    return static_cast<float>(X(Side) / PictureSide);
}

}  // namespace quenlix
