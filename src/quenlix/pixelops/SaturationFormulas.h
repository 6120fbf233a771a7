#pragma once
// The saturation pass's formulas in extended precision with single stores,
// shared by the plain pass and the rare levels of the fast one. Templates over
// the extended type (see PixelMath.h); the library runs them in Extended.
#include <algorithm>
#include <cstdint>

#include "quenlix/pixelops/PixelMath.h"

namespace quenlix {

template <ExtendedNumber X = Extended>
inline float FactorOf(int32_t Value) { return static_cast<float>(1 + X(Value) * X(0.01_dec)); }

template <ExtendedNumber X = Extended>
inline float HsvValue(int32_t Max) { return static_cast<float>(X(Max) * 1 / 255); }

template <ExtendedNumber X = Extended>
inline int32_t Level(float V) { return static_cast<int32_t>(WholeToInt(TruncExt(X(V) * 255))); }

// The three level formulas, extended intermediates, single stores.
template <ExtendedNumber X = Extended>
inline float ValueP(float S2, float V) { return static_cast<float>((1 - X(S2)) * V); }
template <ExtendedNumber X = Extended>
inline float ValueQ(float S2, float F, float V) { return static_cast<float>((1 - X(S2) * F) * V); }
template <ExtendedNumber X = Extended>
inline float ValueT(float S2, float F, float V) { return static_cast<float>((1 - (1 - X(F)) * S2) * V); }

// The whole plain formula for one pixel (bytes blue, green, red).
template <ExtendedNumber X = Extended>
void SaturationReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const float k = FactorOf<X>(Value);
    const int32_t Max = std::max({R, G, B});
    const int32_t Min = std::min({R, G, B});
    const float S = Max != 0 ? static_cast<float>(X(Max - Min) / Max) : 0.0f;
    const float V = HsvValue<X>(Max);
    float H = 0;
    if (S != 0) {
        const X D = Max - Min;
        const float r = static_cast<float>((Max - R) / D);
        const float g = static_cast<float>((Max - G) / D);
        const float b = static_cast<float>((Max - B) / D);
        if (R == Max)
            H = static_cast<float>(G == Min ? 5 + X(b) : 1 - X(g));
        else if (G == Max)
            H = static_cast<float>(B == Min ? 1 + X(r) : 3 - X(b));
        else
            H = static_cast<float>(R == Min ? 3 + X(g) : 5 - X(r));
    }
    float S2 = static_cast<float>(X(S) * k);
    S2 = std::clamp(S2, 0.0f, 1.0f);
    int32_t I = static_cast<int32_t>(WholeToInt(TruncExt(X(H))));
    const float F = static_cast<float>(H - X(I));
    if (I == 6) I = 0;  // a hue of 6 is the hue 0 (and F is 0)
    const int32_t v = Level<X>(V);
    const int32_t p = Level<X>(ValueP<X>(S2, V));
    const int32_t q = Level<X>(ValueQ<X>(S2, F, V));
    const int32_t t = Level<X>(ValueT<X>(S2, F, V));
    int32_t nr, ng, nb;
    switch (I) {
        case 0: nr = v, ng = t, nb = p; break;
        case 1: nr = q, ng = v, nb = p; break;
        case 2: nr = p, ng = v, nb = t; break;
        case 3: nr = p, ng = q, nb = v; break;
        case 4: nr = t, ng = p, nb = v; break;
        default: nr = v, ng = p, nb = q; break;
    }
    Pixel[0] = static_cast<uint8_t>(nb);
    Pixel[1] = static_cast<uint8_t>(ng);
    Pixel[2] = static_cast<uint8_t>(nr);
}

}  // namespace quenlix
