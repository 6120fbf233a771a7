/*
 * Averages four-byte pixels by weight in whole-number sums. WeightRows or WeightAlphaRows adds
 * source rows into 32-bit sums, WeightTaps combines those across columns into 64-bit sums, and
 * RoundedQuotients divides them down to bytes. With alpha, colours are multiplied by it in the
 * first step and divided by the alpha sum in the last, so fully transparent pixels lend no colour.
 */
#include "quenlix/pixelops/ColumnSums.h"

#include <cstring>

namespace quenlix {

namespace {

// round(N / D), halves up, for one divisor D: floor((2 N + D) / (2 D)) from a
// double estimate, corrected by one exact integer step, for less than a 64-bit
// division costs. The sums are below 2^52 and the quotient at most 255, so the
// estimate is within one of it.
class TRoundedDivider {
public:
    explicit TRoundedDivider(uint64_t D)
        : FHalf(static_cast<int64_t>(D)), FDivisor(2 * FHalf), FInverse(1.0 / static_cast<double>(FDivisor)) {}
    uint8_t operator()(uint64_t N) const {
        // For N = 5 and D = 2 this is 12 over a divisor of 4, giving 3, so 2.5 rounds up.
        const int64_t numerator = 2 * static_cast<int64_t>(N) + FHalf;
        int64_t q = static_cast<int64_t>(static_cast<double>(numerator) * FInverse);
        const int64_t rest = numerator - q * FDivisor;
        // The remainder tells which way the estimate missed: a full divisor or more left over adds
        // one, a negative rest takes one off.
        q += static_cast<int64_t>(rest >= FDivisor) - static_cast<int64_t>(rest < 0);
        return static_cast<uint8_t>(q);
    }

private:
    int64_t FHalf, FDivisor;
    double FInverse;
};

}  // namespace

void WeightRows(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Bytes, bool Add,
                uint32_t* Sums) {
    // Add becomes true after the first row, so a false Add overwrites old sums and they need no
    // clearing. With a Count of 0 the sums stay as they were.
    for (int r = 0; r < Count; ++r, Add = true) {
        const uint8_t* row = Rows[r];
        const uint32_t w = Weights[r];
        if (Add) {
            for (size_t k = 0; k < Bytes; ++k) Sums[k] += w * row[k];
        } else {
            for (size_t k = 0; k < Bytes; ++k) Sums[k] = w * row[k];
        }
    }
}

void WeightAlphaRows(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Pixels, bool Add,
                     uint32_t* Sums) {
    for (int r = 0; r < Count; ++r, Add = true) {
        const uint8_t* p = Rows[r];
        uint32_t* s = Sums;
        for (size_t i = 0; i < Pixels; ++i, p += 4, s += 4) {
            // Weight, alpha and colour multiply in 32 bits, so the weights that meet in one sum
            // may total at most 66051 (times 255 times 255).
            const uint32_t wa = Weights[r] * p[3];
            const uint32_t b = wa * p[0], g = wa * p[1], red = wa * p[2];
            if (Add) {
                s[0] += b;
                s[1] += g;
                s[2] += red;
                s[3] += wa;
            } else {
                s[0] = b;
                s[1] = g;
                s[2] = red;
                s[3] = wa;
            }
        }
    }
}

void WeightTaps(const uint32_t* Sums, const int32_t* Start, const int32_t* Offset, const uint32_t* Weight,
                int32_t Columns, uint64_t* Out) {
    for (int32_t d = 0; d < Columns; ++d, Out += 4) {
        uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        // The taps of column d run from Start[d] up to Start[d + 1], so Start holds Columns + 1
        // entries. Offset counts single sums, not pixels.
        for (int32_t t = Start[d]; t < Start[d + 1]; ++t) {
            const uint32_t* s = Sums + Offset[t];
            const uint64_t w = Weight[t];
            s0 += w * s[0];
            s1 += w * s[1];
            s2 += w * s[2];
            s3 += w * s[3];
        }
        Out[0] = s0;
        Out[1] = s1;
        Out[2] = s2;
        Out[3] = s3;
    }
}

void RoundedQuotients(const uint64_t* Sums, int32_t Columns, uint64_t Total, bool Alpha, uint8_t* Target) {
    const TRoundedDivider total(Total);
    for (int32_t d = 0; d < Columns; ++d, Sums += 4, Target += 4) {
        if (!Alpha) {
            Target[0] = total(Sums[0]);
            Target[1] = total(Sums[1]);
            Target[2] = total(Sums[2]);
            Target[3] = 0;
        } else if (Sums[3] == 0) {
            // No alpha at all leaves nothing to divide by, so the pixel becomes all zero.
            std::memset(Target, 0, 4);
        } else {
            // An opaque pixel of level 200 and a transparent one, each of weight 1, give a colour
            // sum of 51000 and an alpha sum of 255: the colour stays 200, and alpha is 255 / 2,
            // rounded to 128.
            const TRoundedDivider byAlpha(Sums[3]);
            Target[0] = byAlpha(Sums[0]);
            Target[1] = byAlpha(Sums[1]);
            Target[2] = byAlpha(Sums[2]);
            Target[3] = total(Sums[3]);
        }
    }
}

}  // namespace quenlix
