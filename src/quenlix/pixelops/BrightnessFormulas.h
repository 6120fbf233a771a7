#pragma once
// The brightness pass's colour conversions in extended precision, shared by
// the plain formula and the whole-number path's rare ties. Templates over the
// extended type (see PixelMath.h); the library runs them in Extended.
#include <cstdint>

#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

// Y' is held within these bounds: beyond them every channel clamps to 0 or
// 255 whatever the colour.
constexpr int32_t LumaLow = -300;
constexpr int32_t LumaHigh = 512;

template <ExtendedNumber X = Extended>
inline X ForwardU(int32_t R, int32_t G, int32_t B) {
    return RoundExt(-X(0.147_dec) * R - X(0.289_dec) * G + X(0.436_dec) * B);
}

template <ExtendedNumber X = Extended>
inline X ForwardV(int32_t R, int32_t G, int32_t B) {
    return RoundExt(X(0.615_dec) * R - X(0.515_dec) * G - X(0.100_dec) * B);
}

template <ExtendedNumber X = Extended>
inline X BackR(X Y, X V) { return RoundExt(Y + X(1.140_dec) * V); }
template <ExtendedNumber X = Extended>
inline X BackG(X Y, X U, X V) { return RoundExt(Y - X(0.396_dec) * U - X(0.581_dec) * V); }
template <ExtendedNumber X = Extended>
inline X BackB(X Y, X U) { return RoundExt(Y + X(2.029_dec) * U); }

// The shift of the luma for a value: 1.275 levels per percent.
template <ExtendedNumber X = Extended>
inline X LumaOffset(int32_t Value) { return X(Value) * X(127.5_dec) * X(0.01_dec); }

// The new luma for an old one, held within LumaLow..LumaHigh.
template <ExtendedNumber X = Extended>
inline int32_t ShiftedLuma(int32_t Y, int32_t Value) {
    const X shifted = RoundExt(X(Y) + LumaOffset<X>(Value));
    if (shifted < LumaLow) return LumaLow;
    if (shifted > LumaHigh) return LumaHigh;
    return static_cast<int32_t>(WholeToInt(shifted));
}

// The whole plain formula for one pixel (bytes blue, green, red).
template <ExtendedNumber X = Extended>
inline void BrightnessReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const X Y = LumaOf<X>(R, G, B);
    const X U = ForwardU<X>(R, G, B);
    const X V = ForwardV<X>(R, G, B);
    const X Y2 = RoundExt(Y + LumaOffset<X>(Value));
    Pixel[0] = ClampLevel(BackB<X>(Y2, U));
    Pixel[1] = ClampLevel(BackG<X>(Y2, U, V));
    Pixel[2] = ClampLevel(BackR<X>(Y2, V));
}

}  // namespace quenlix
