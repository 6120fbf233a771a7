#pragma once
// The size a picture gets when it is fitted into a box and never enlarged, as the
// demo fits an arriving picture: each factor (box side / picture side, extended
// precision) is held with 40 significant bits, rounded half away from zero at the
// 40th bit; the smaller one wins, capped at 1; the products are truncated.
#include <cstdint>

#include "framework/graphics/Types.h"

namespace quenlix {

long double HoldWith40Bits(long double Value);

// Raises EZeroDivide when the picture has no width or height.
long double FitFactor(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight);

// Width and height of the fitted picture (a side may truncate to 0).
TPoint FittedSize(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth, int32_t PictureHeight);

}  // namespace quenlix
