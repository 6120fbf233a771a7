#pragma once
// The brightness pass's colour conversions in extended precision, shared by
// the plain formula and the whole-number path's rare ties.
#include <cstdint>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

// Y' is held within these bounds: beyond them every channel clamps to 0 or
// 255 whatever the colour.
constexpr int32_t LumaLow = -300;
constexpr int32_t LumaHigh = 512;

inline Extended ForwardU(int32_t R, int32_t G, int32_t B) {
    return RoundExt(-0.147L * R - 0.289L * G + 0.436L * B);
}

inline Extended ForwardV(int32_t R, int32_t G, int32_t B) {
    return RoundExt(0.615L * R - 0.515L * G - 0.100L * B);
}

inline Extended BackR(Extended Y, Extended V) { return RoundExt(Y + 1.140L * V); }
inline Extended BackG(Extended Y, Extended U, Extended V) { return RoundExt(Y - 0.396L * U - 0.581L * V); }
inline Extended BackB(Extended Y, Extended U) { return RoundExt(Y + 2.029L * U); }

}  // namespace quenlix
