#pragma once
// The histogram's saturation level and its drawing's coordinates in extended
// precision. Templates over the extended type (see PixelMath.h); the library
// runs them in Extended.
#include <cstdint>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

// 0 for black, else Round((Max - Min) / Max * 255).
template <ExtendedNumber X = Extended>
inline int32_t SaturationLevelOf(int32_t Max, int32_t Min) {
    if (Max == 0) return 0;
    return static_cast<int32_t>(WholeToInt(RoundExt(X(Max - Min) / Max * 255)));
}

// The column of a level in a box Width - 1 wide: Round(Level * (1 / 255) * Width).
template <ExtendedNumber X = Extended>
inline int64_t LevelColumn(int32_t Level, int32_t Width) {
    const X oneOver255 = X(1) / 255;
    return WholeToInt(RoundExt(X(Level) * oneOver255 * Width));
}

// The height of Count pixels out of Whole in a box Height - 1 high.
template <ExtendedNumber X = Extended>
inline int64_t CountRise(int64_t Count, int64_t Whole, int32_t Height) {
    return WholeToInt(RoundExt(X(Count) / X(Whole) * Height));
}

}  // namespace quenlix
