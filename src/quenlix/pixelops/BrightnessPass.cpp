#include "quenlix/pixelops/BrightnessPass.h"

#include <algorithm>
#include <array>

#include "framework/classes/ParallelFor.h"
#include "quenlix/pixelops/simd/BrightnessPassAvx2.h"
#include "quenlix/pixelops/CpuFeatures.h"
#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/PixelMath.h"

namespace {

constexpr int32_t LumaLow = -300;
constexpr int32_t LumaHigh = 512;

Extended ForwardU(int32_t R, int32_t G, int32_t B) {
    return RoundExt(-0.147L * R - 0.289L * G + 0.436L * B);
}

Extended ForwardV(int32_t R, int32_t G, int32_t B) {
    return RoundExt(0.615L * R - 0.515L * G - 0.100L * B);
}

Extended BackR(Extended Y, Extended V) { return RoundExt(Y + 1.140L * V); }
Extended BackG(Extended Y, Extended U, Extended V) { return RoundExt(Y - 0.396L * U - 0.581L * V); }
Extended BackB(Extended Y, Extended U) { return RoundExt(Y + 2.029L * U); }

// Nearest integer to N/1000 for |N| < 500000, or Tie when N/1000 lies
// exactly halfway (then the extended rounding of the constants decides).
// Shifted to a positive dividend so the division is an unsigned one.
constexpr int32_t Tie = INT32_MIN;
inline int32_t NearestThousandth(int32_t N) {
    const auto m = static_cast<uint32_t>(N + 500000);
    const uint32_t q = m / 1000;
    const uint32_t rem = m - q * 1000;
    if (rem == 500) [[unlikely]]
        return Tie;
    return static_cast<int32_t>(q) - 500 + (rem > 500);
}

// U lies in -111..111 and V in -157..157 for every colour.
constexpr int32_t UMin = -112, UCount = 225;
constexpr int32_t VMin = -158, VCount = 317;

// Whole-number parts of the back conversion. 2.029 U is never a tie for a
// U in range (2029 U = 500 mod 1000 needs |U| >= 500); 1.140 V is a tie for
// V = 25 mod 50, and those six V get a table over every Y' instead.
struct TBackTables {
    std::array<int16_t, UCount> BAdd{};
    std::array<int16_t, VCount> RAdd{};
    std::array<int8_t, VCount> RTieRow{};  // -1 when not a tie
    std::array<std::array<int16_t, LumaHigh - LumaLow + 1>, 8> RTie{};

    TBackTables() {
        for (int32_t u = UMin; u < UMin + UCount; ++u) BAdd[u - UMin] = static_cast<int16_t>(NearestThousandth(2029 * u));
        int rows = 0;
        for (int32_t v = VMin; v < VMin + VCount; ++v) {
            const int32_t n = NearestThousandth(1140 * v);
            RTieRow[v - VMin] = -1;
            if (n == Tie) {
                RTieRow[v - VMin] = static_cast<int8_t>(rows);
                for (int32_t y = LumaLow; y <= LumaHigh; ++y)
                    RTie[rows][y - LumaLow] = static_cast<int16_t>(WholeToInt(BackR(y, v)));
                ++rows;
            } else {
                RAdd[v - VMin] = static_cast<int16_t>(n);
            }
        }
    }
};

const TBackTables& BackTables() {
    static const TBackTables tables;
    return tables;
}

// The rare ties, kept out of the pixel loop.
[[gnu::noinline]] int32_t TieU(int32_t R, int32_t G, int32_t B) { return static_cast<int32_t>(WholeToInt(ForwardU(R, G, B))); }
[[gnu::noinline]] int32_t TieV(int32_t R, int32_t G, int32_t B) { return static_cast<int32_t>(WholeToInt(ForwardV(R, G, B))); }
[[gnu::noinline]] int32_t TieG(int32_t Y, int32_t U, int32_t V) { return static_cast<int32_t>(WholeToInt(BackG(Y, U, V))); }

}  // namespace

TBrightnessPass::TBrightnessPass(int32_t Value) : FValue(Value) {
    const Extended offset = static_cast<Extended>(Value) * 127.5L * 0.01L;
    for (int32_t y = 0; y < 256; ++y) {
        const Extended shifted = RoundExt(y + offset);
        FNewLuma[y] = static_cast<int16_t>(WholeToInt(std::clamp<Extended>(shifted, LumaLow, LumaHigh)));
    }
    BackTables();

    // The shift by a constant per parity of Y (the two differ when the offset
    // is a half): taken from an unclamped entry, or past the bound when every
    // entry of that parity is clamped.
    for (int32_t parity = 0; parity < 2; ++parity) {
        FLumaAdd[parity] = FNewLuma[parity] == LumaHigh ? LumaHigh : LumaLow - 256;
        for (int32_t y = parity; y < 256; y += 2) {
            if (FNewLuma[y] > LumaLow && FNewLuma[y] < LumaHigh) {
                FLumaAdd[parity] = FNewLuma[y] - y;
                break;
            }
        }
    }
    FVectorRows = CpuHasAvx2();
    for (int32_t y = 0; y < 256; ++y)
        if (std::clamp(y + FLumaAdd[y & 1], LumaLow, LumaHigh) != FNewLuma[y]) FVectorRows = false;
}

void TBrightnessPass::ReferencePixel(uint8_t* Pixel, int32_t Value) {
    const int32_t B = Pixel[0], G = Pixel[1], R = Pixel[2];
    const Extended Y = RoundExt(0.299L * R + 0.587L * G + 0.114L * B);
    const Extended U = ForwardU(R, G, B);
    const Extended V = ForwardV(R, G, B);
    const Extended offset = static_cast<Extended>(Value) * 127.5L * 0.01L;
    const Extended Y2 = RoundExt(Y + offset);
    Pixel[0] = ClampLevel(BackB(Y2, U));
    Pixel[1] = ClampLevel(BackG(Y2, U, V));
    Pixel[2] = ClampLevel(BackR(Y2, V));
}

void TBrightnessPass::ApplyReference(const TPixelView& View, int32_t Value) {
    if (Value == 0 || View.Empty()) return;
    for (int32_t r = 0; r < View.Height; ++r) {
        uint8_t* p = View.Row(r);
        for (int32_t x = 0; x < View.Width; ++x, p += 3) ReferencePixel(p, Value);
    }
}

// Whole-number arithmetic on the exact decimal sums: each Round is of a
// multiple of 1/1000 plus an extended rounding error far below 1/1000, so it
// only needs the formula where the exact sum is a tie.
void TBrightnessPass::Pixel(uint8_t* P) const {
    const TBackTables& t = BackTables();
    const int32_t B = P[0], G = P[1], R = P[2];
    const int32_t Y = LumaFast(R, G, B);
    int32_t U = NearestThousandth(-147 * R - 289 * G + 436 * B);
    if (U == Tie) [[unlikely]]
        U = TieU(R, G, B);
    int32_t V = NearestThousandth(615 * R - 515 * G - 100 * B);
    if (V == Tie) [[unlikely]]
        V = TieV(R, G, B);
    const int32_t Y2 = FNewLuma[Y];

    const int32_t tieRow = t.RTieRow[V - VMin];
    const int32_t R2 = tieRow < 0 ? Y2 + t.RAdd[V - VMin] : t.RTie[tieRow][Y2 - LumaLow];
    int32_t G2 = NearestThousandth(-(396 * U + 581 * V));
    G2 = G2 == Tie ? TieG(Y2, U, V) : G2 + Y2;
    const int32_t B2 = Y2 + t.BAdd[U - UMin];
    P[0] = ClampLevel(B2);
    P[1] = ClampLevel(G2);
    P[2] = ClampLevel(R2);
}

// Flattened: Pixel inline in the loop (its rare cases stay out of line).
[[gnu::flatten]] void TBrightnessPass::ApplyRowsScalar(const TPixelView& View, int64_t FirstRow,
                                                     int64_t EndRow) const {
    for (int64_t r = FirstRow; r < EndRow; ++r) {
        uint8_t* P = View.Row(static_cast<int32_t>(r));
        for (int32_t x = 0; x < View.Width; ++x, P += 3) Pixel(P);
    }
}

void TBrightnessPass::ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const {
#if defined(__x86_64__)
    if (FVectorRows) {
        for (int64_t r = FirstRow; r < EndRow; ++r)
            BrightnessRowAvx2(*this, FLumaAdd, View.Row(static_cast<int32_t>(r)), View.Width);
        return;
    }
#endif
    ApplyRowsScalar(View, FirstRow, EndRow);
}

void TBrightnessPass::Apply(const TPixelView& View) const {
    if (FValue == 0 || View.Empty()) return;
    ParallelFor(View.Height, RowsPerThread(View.Width),
                [&](int64_t first, int64_t end) { ApplyRows(View, first, end); });
}
