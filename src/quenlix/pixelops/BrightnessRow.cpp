#include "quenlix/pixelops/BrightnessRow.h"

#include <algorithm>
#include <array>

#include "quenlix/pixelops/BrightnessFormulas.h"
#include "quenlix/pixelops/Luma.h"

namespace quenlix {

namespace {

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
                    RTie[rows][y - LumaLow] = static_cast<int16_t>(WholeToInt(BackR<Extended>(y, v)));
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
[[gnu::noinline]] int32_t TieG(int32_t Y, int32_t U, int32_t V) { return static_cast<int32_t>(WholeToInt(BackG<Extended>(Y, U, V))); }

}  // namespace

TBrightnessTables::TBrightnessTables(int32_t Value) {
    for (int32_t y = 0; y < 256; ++y) NewLuma[y] = static_cast<int16_t>(ShiftedLuma(y, Value));
    BackTables();

    // The shift by a constant per parity of Y (the two differ when the offset
    // is a half): taken from an unclamped entry, or past the bound when every
    // entry of that parity is clamped.
    for (int32_t parity = 0; parity < 2; ++parity) {
        LumaAdd[parity] = NewLuma[parity] == LumaHigh ? LumaHigh : LumaLow - 256;
        for (int32_t y = parity; y < 256; y += 2) {
            if (NewLuma[y] > LumaLow && NewLuma[y] < LumaHigh) {
                LumaAdd[parity] = NewLuma[y] - y;
                break;
            }
        }
    }
    ByParity = true;
    for (int32_t y = 0; y < 256; ++y)
        if (std::clamp(y + LumaAdd[y & 1], LumaLow, LumaHigh) != NewLuma[y]) ByParity = false;
}

// Whole-number arithmetic on the exact decimal sums: each Round is of a
// multiple of 1/1000 plus an extended rounding error far below 1/1000, so it
// only needs the formula where the exact sum is a tie.
void BrightnessPixel(const TBrightnessTables& Tables, uint8_t* P) {
    const TBackTables& t = BackTables();
    const int32_t B = P[0], G = P[1], R = P[2];
    const int32_t Y = LumaFast(R, G, B);
    int32_t U = NearestThousandth(-147 * R - 289 * G + 436 * B);
    if (U == Tie) [[unlikely]]
        U = TieU(R, G, B);
    int32_t V = NearestThousandth(615 * R - 515 * G - 100 * B);
    if (V == Tie) [[unlikely]]
        V = TieV(R, G, B);
    const int32_t Y2 = Tables.NewLuma[Y];

    const int32_t tieRow = t.RTieRow[V - VMin];
    const int32_t R2 = tieRow < 0 ? Y2 + t.RAdd[V - VMin] : t.RTie[tieRow][Y2 - LumaLow];
    int32_t G2 = NearestThousandth(-(396 * U + 581 * V));
    G2 = G2 == Tie ? TieG(Y2, U, V) : G2 + Y2;
    const int32_t B2 = Y2 + t.BAdd[U - UMin];
    P[0] = ClampLevel(B2);
    P[1] = ClampLevel(G2);
    P[2] = ClampLevel(R2);
}

// Flattened: the pixel inline in the loop (its rare cases stay out of line).
[[gnu::flatten]] void BrightnessRow(const TBrightnessTables& Tables, uint8_t* Pixels, int32_t Width) {
    for (int32_t x = 0; x < Width; ++x, Pixels += 3) BrightnessPixel(Tables, Pixels);
}

}  // namespace quenlix
