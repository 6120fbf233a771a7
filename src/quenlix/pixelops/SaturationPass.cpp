#include "quenlix/pixelops/SaturationPass.h"

#include <algorithm>

#include "quenlix/pixelops/SaturationFormulas.h"

namespace quenlix {

void TSaturationPass::ReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const float k = FactorOf(Value);
    const int32_t Max = std::max({R, G, B});
    const int32_t Min = std::min({R, G, B});
    const float S = Max != 0 ? static_cast<float>(static_cast<Extended>(Max - Min) / Max) : 0.0f;
    const float V = HsvValue(Max);
    float H = 0;
    if (S != 0) {
        const Extended D = Max - Min;
        const float r = static_cast<float>((Max - R) / D);
        const float g = static_cast<float>((Max - G) / D);
        const float b = static_cast<float>((Max - B) / D);
        if (R == Max)
            H = static_cast<float>(G == Min ? 5 + static_cast<Extended>(b) : 1 - static_cast<Extended>(g));
        else if (G == Max)
            H = static_cast<float>(B == Min ? 1 + static_cast<Extended>(r) : 3 - static_cast<Extended>(b));
        else
            H = static_cast<float>(R == Min ? 3 + static_cast<Extended>(g) : 5 - static_cast<Extended>(r));
    }
    float S2 = static_cast<float>(static_cast<Extended>(S) * k);
    S2 = std::clamp(S2, 0.0f, 1.0f);
    int32_t I = static_cast<int32_t>(WholeToInt(TruncExt(H)));
    const float F = static_cast<float>(H - static_cast<Extended>(I));
    if (I == 6) I = 0;  // a hue of 6 is the hue 0 (and F is 0)
    const int32_t v = Level(V);
    const int32_t p = Level(ValueP(S2, V));
    const int32_t q = Level(ValueQ(S2, F, V));
    const int32_t t = Level(ValueT(S2, F, V));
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
