#include "quenlix/pixelops/SaturationRow.h"

#include <algorithm>

#include "quenlix/pixelops/SaturationFormulas.h"

namespace quenlix {

namespace {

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

TSaturationTables::TSaturationTables(int32_t Value) : Factor(FactorOf(Value)) {
    FloatQuotients = true;
    for (int32_t m = 0; m < 256; ++m) {
        ValueOf[m] = HsvValue(m);
        if (ValueOf[m] != static_cast<float>(m) / 255.0f) FloatQuotients = false;
    }
}

// Single-precision steps in float: each is one correctly rounded operation on
// operands that the extended formula holds exactly (quotients of small whole
// numbers, products of two singles, sums of a single and a small whole
// number), so the stored single is the same. The three level formulas run in
// double with a safety interval (LevelNear) and fall back to extended when
// the interval straddles a level. The largest channel keeps its level.
void SaturationPixel(const TSaturationTables& Tables, uint8_t* P) {
    const int32_t B = P[0], G = P[1], R = P[2];
    const int32_t Max = std::max({R, G, B});
    const int32_t Min = std::min({R, G, B});
    if (Max == Min) return;  // gray: S is 0 and every level stays
    const float D = static_cast<float>(Max - Min);
    const float S = D / static_cast<float>(Max);
    const float S2 = std::clamp(S * Tables.Factor, 0.0f, 1.0f);
    const float V = Tables.ValueOf[Max];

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

// Flattened: the pixel inline in the loop (its rare cases stay out of line).
[[gnu::flatten]] void SaturationRow(const TSaturationTables& Tables, uint8_t* Pixels, int32_t Width) {
    for (int32_t x = 0; x < Width; ++x, Pixels += 3) SaturationPixel(Tables, Pixels);
}

}  // namespace quenlix
