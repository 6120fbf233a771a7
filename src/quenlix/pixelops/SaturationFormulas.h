#pragma once
// The saturation pass's formulas in extended precision with single stores,
// shared by the plain pass and the rare levels of the fast one.
#include <cstdint>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

inline float FactorOf(int32_t Value) { return static_cast<float>(1 + static_cast<Extended>(Value) * 0.01L); }

inline float HsvValue(int32_t Max) { return static_cast<float>(static_cast<Extended>(Max) * 1 / 255); }

inline int32_t Level(float X) { return static_cast<int32_t>(WholeToInt(TruncExt(static_cast<Extended>(X) * 255))); }

// The three level formulas, extended intermediates, single stores.
inline float ValueP(float S2, float V) { return static_cast<float>((1 - static_cast<Extended>(S2)) * V); }
inline float ValueQ(float S2, float F, float V) { return static_cast<float>((1 - static_cast<Extended>(S2) * F) * V); }
inline float ValueT(float S2, float F, float V) {
    return static_cast<float>((1 - (1 - static_cast<Extended>(F)) * S2) * V);
}

}  // namespace quenlix
