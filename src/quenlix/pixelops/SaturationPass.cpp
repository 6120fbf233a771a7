#include "quenlix/pixelops/SaturationPass.h"

#include <algorithm>

#include "framework/classes/ParallelFor.h"
#include "quenlix/pixelops/CpuFeatures.h"
#include "quenlix/pixelops/PixelMath.h"
#include "quenlix/pixelops/simd/SaturationPassAvx2.h"

namespace {

float FactorOf(int32_t Value) { return static_cast<float>(1 + static_cast<Extended>(Value) * 0.01L); }

float HsvValue(int32_t Max) { return static_cast<float>(static_cast<Extended>(Max) * 1 / 255); }

int32_t Level(float X) { return static_cast<int32_t>(WholeToInt(TruncExt(static_cast<Extended>(X) * 255))); }

// The three level formulas, extended intermediates, single stores.
float ValueP(float S2, float V) { return static_cast<float>((1 - static_cast<Extended>(S2)) * V); }
float ValueQ(float S2, float F, float V) { return static_cast<float>((1 - static_cast<Extended>(S2) * F) * V); }
float ValueT(float S2, float F, float V) {
    return static_cast<float>((1 - (1 - static_cast<Extended>(F)) * S2) * V);
}

// The extended formulas for the rare levels that LevelNear leaves open
// (a few hundred to ten thousand of the 2^24 colours, by value).
[[gnu::noinline]] int32_t LevelP(float S2, float V) { return Level(ValueP(S2, V)); }
[[gnu::noinline]] int32_t LevelQ(float S2, float F, float V) { return Level(ValueQ(S2, F, V)); }
[[gnu::noinline]] int32_t LevelT(float S2, float F, float V) { return Level(ValueT(S2, F, V)); }

// Level of single(X) for an X that double arithmetic got within 2^-51 of the
// extended result (all terms lie in 0..1, a few roundings of 2^-53 each).
// Rounding to single and the level are monotonic, so when both ends of
// [X - 2^-46, X + 2^-46] give one level, the extended result gives it too.
// Otherwise -1: the caller runs the extended formula.
inline int32_t LevelNear(double X) {
    constexpr double margin = 0x1p-46;
    const int32_t low = static_cast<int32_t>(static_cast<double>(static_cast<float>(X - margin)) * 255.0);
    const int32_t high = static_cast<int32_t>(static_cast<double>(static_cast<float>(X + margin)) * 255.0);
    return low == high ? low : -1;
}

}  // namespace

TSaturationPass::TSaturationPass(int32_t Value) : FValue(Value), FFactor(FactorOf(Value)) {
    FVectorRows = CpuHasAvx2();
    for (int32_t m = 0; m < 256; ++m) {
        FValueOf[m] = HsvValue(m);
        // The vector rows divide in float instead of reading the table.
        if (FValueOf[m] != static_cast<float>(m) / 255.0f) FVectorRows = false;
    }
}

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

void TSaturationPass::ApplyReference(const TPixelView& View, int32_t Value) {
    if (Value == 0 || View.Empty()) return;
    for (int32_t r = 0; r < View.Height; ++r) {
        uint8_t* p = View.Row(r);
        for (int32_t x = 0; x < View.Width; ++x, p += 3) ReferencePixel(p, Value);
    }
}

// Single-precision steps in float: each is one correctly rounded operation on
// operands that the extended formula holds exactly (quotients of small whole
// numbers, products of two singles, sums of a single and a small whole
// number), so the stored single is the same. The three level formulas run in
// double with a safety interval (LevelNear) and fall back to extended when
// the interval straddles a level. The largest channel keeps its level.
void TSaturationPass::Pixel(uint8_t* P) const {
    const int32_t B = P[0], G = P[1], R = P[2];
    const int32_t Max = std::max({R, G, B});
    const int32_t Min = std::min({R, G, B});
    if (Max == Min) return;  // gray: S is 0 and every level stays
    const float D = static_cast<float>(Max - Min);
    const float S = D / static_cast<float>(Max);
    const float S2 = std::clamp(S * FFactor, 0.0f, 1.0f);
    const float V = FValueOf[Max];

    float H;
    uint8_t *maxChannel, *minChannel, *midChannel;
    if (R == Max) {
        maxChannel = P + 2;
        if (G == Min) {
            H = 5.0f + static_cast<float>(Max - B) / D;
            minChannel = P + 1, midChannel = P;
        } else {
            H = 1.0f - static_cast<float>(Max - G) / D;
            minChannel = P, midChannel = P + 1;
        }
    } else if (G == Max) {
        maxChannel = P + 1;
        if (B == Min) {
            H = 1.0f + static_cast<float>(Max - R) / D;
            minChannel = P, midChannel = P + 2;
        } else {
            H = 3.0f - static_cast<float>(Max - B) / D;
            minChannel = P + 2, midChannel = P;
        }
    } else {
        maxChannel = P;
        if (R == Min) {
            H = 3.0f + static_cast<float>(Max - G) / D;
            minChannel = P + 2, midChannel = P + 1;
        } else {
            H = 5.0f - static_cast<float>(Max - R) / D;
            minChannel = P + 1, midChannel = P + 2;
        }
    }
    const int32_t I = static_cast<int32_t>(H);
    const float F = H - static_cast<float>(I);
    // Sectors 0, 2, 4 (and 6) give the middle channel t, sectors 1, 3, 5 give q.
    const bool useT = (I & 1) == 0;

    const double s2 = S2, f = F, v = V;
    int32_t p = LevelNear((1.0 - s2) * v);
    if (p < 0) [[unlikely]]
        p = LevelP(S2, V);
    int32_t m = useT ? LevelNear((1.0 - (1.0 - f) * s2) * v) : LevelNear((1.0 - s2 * f) * v);
    if (m < 0) [[unlikely]]
        m = useT ? LevelT(S2, F, V) : LevelQ(S2, F, V);
    // A hue of 6 (green equals blue below red) keeps both at p: t is p when F is 0.
    *minChannel = static_cast<uint8_t>(p);
    *midChannel = static_cast<uint8_t>(m);
    *maxChannel = static_cast<uint8_t>(Max);
}

// Flattened: Pixel inline in the loop (its rare cases stay out of line).
[[gnu::flatten]] void TSaturationPass::ApplyRowsScalar(const TPixelView& View, int64_t FirstRow,
                                                     int64_t EndRow) const {
    for (int64_t r = FirstRow; r < EndRow; ++r) {
        uint8_t* p = View.Row(static_cast<int32_t>(r));
        for (int32_t x = 0; x < View.Width; ++x, p += 3) Pixel(p);
    }
}

void TSaturationPass::ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
#if defined(__x86_64__)
    if (FVectorRows) {
        for (int64_t r = FirstRow; r < EndRow; ++r)
            SaturationRowAvx2(*this, FFactor, View.Row(static_cast<int32_t>(r)), View.Width);
        return;
    }
#endif
    ApplyRowsScalar(View, FirstRow, EndRow);
}

void TSaturationPass::Apply(const TPixelView& View) const {
    if (FValue == 0 || View.Empty()) return;
    ParallelFor(View.Height, RowsPerThread(View.Width),
                [&](int64_t first, int64_t end) { ApplyRows(View, first, end); });
}
