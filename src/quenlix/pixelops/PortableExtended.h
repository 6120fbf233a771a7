#pragma once
// The 80-bit extended format's arithmetic in plain integers, for targets whose
// long double is something else (IEEE quad on ARM64 Linux, double with MSVC
// and Apple's compilers): a sign, a 64-bit significand with its top bit set
// and a binary exponent. Every operation rounds its exact result once to 64
// bits, to nearest with ties to even, as the x87 unit does at its default
// precision. The exponent is a plain int: the formulas stay many orders of
// magnitude inside the format's range, so neither overflow nor subnormals
// arise; infinities and NaNs are not represented.
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "quenlix/pixelops/ExtendedDecimal.h"

namespace quenlix {

class TPortableExtended {
public:
    __extension__ using TWide = unsigned __int128;

    constexpr TPortableExtended() = default;

    // Whole numbers: exact, as every 64-bit integer fits the significand.
    template <std::integral I>
    constexpr TPortableExtended(I Whole) {  // NOLINT: implicit, as for long double
        bool negative = false;
        if constexpr (std::is_signed_v<I>) negative = Whole < 0;
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(Whole) : static_cast<uint64_t>(Whole);
        *this = FromMagnitude(negative, magnitude, 0);
    }

    // float and double: exact, their significands are shorter. long double is
    // refused, so that no `0.1L` literal slips in rounded to another format.
    template <std::floating_point F>
        requires(!std::same_as<F, long double>)
    constexpr TPortableExtended(F Value) {  // NOLINT: implicit, as for long double
        const auto bits = std::bit_cast<uint64_t>(static_cast<double>(Value));
        const bool negative = (bits >> 63) != 0;
        const auto field = static_cast<int32_t>((bits >> 52) & 0x7FF);
        const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
        if (field == 0) {  // zero or subnormal
            *this = FromMagnitude(negative, fraction, -1074);
            FNegative = negative;
        } else {
            *this = FromMagnitude(negative, fraction | (uint64_t{1} << 52), field - 1075);
        }
    }
    TPortableExtended(long double) = delete;

    // A decimal constant, rounded once.
    consteval TPortableExtended(TDecimal Constant) { *this = Ratio(Constant.Digits, Constant.Scale()); }

    // Numerator / Denominator rounded once (Denominator not 0).
    static constexpr TPortableExtended Ratio(uint64_t Numerator, uint64_t Denominator) {
        return Quotient(TPortableExtended(Numerator), TPortableExtended(Denominator));
    }

    // From its parts (Significand with its top bit set, or 0).
    static constexpr TPortableExtended FromParts(bool Negative, int32_t Exponent, uint64_t Significand) {
        TPortableExtended x;
        x.FNegative = Negative;
        x.FExponent = Significand == 0 ? 0 : Exponent;
        x.FSignificand = Significand;
        return x;
    }

    // The parts: the value is (-1)^Negative * Significand * 2^(Exponent - 63).
    constexpr bool Negative() const { return FNegative; }
    constexpr int32_t Exponent() const { return FExponent; }
    constexpr uint64_t Significand() const { return FSignificand; }
    constexpr bool IsZero() const { return FSignificand == 0; }

    // Rounded once to the target's precision, ties to even.
    explicit operator double() const { return ToBinary(53, -1022); }
    explicit operator float() const { return static_cast<float>(ToBinary(24, -126)); }

    // Rounded to Bits significant bits (1..63), halves away from zero.
    constexpr TPortableExtended HalvesAwayToBits(int32_t Bits) const {
        if (IsZero()) return *this;
        const int32_t drop = 64 - Bits;
        TPortableExtended x = *this;
        const uint64_t kept = (FSignificand >> drop) + ((FSignificand >> (drop - 1)) & 1);
        if (kept >> Bits != 0) {  // carried into a new top bit
            x.FSignificand = TopBit;
            ++x.FExponent;
        } else {
            x.FSignificand = kept << drop;
        }
        return x;
    }

    friend constexpr TPortableExtended operator-(TPortableExtended X) {
        X.FNegative = !X.FNegative;
        return X;
    }
    friend constexpr TPortableExtended operator+(TPortableExtended A, TPortableExtended B) { return Sum(A, B); }
    friend constexpr TPortableExtended operator-(TPortableExtended A, TPortableExtended B) { return Sum(A, -B); }
    friend constexpr TPortableExtended operator*(TPortableExtended A, TPortableExtended B) {
        if (A.IsZero() || B.IsZero()) return Zero(A.FNegative != B.FNegative);
        const TWide product = static_cast<TWide>(A.FSignificand) * B.FSignificand;
        return Rounded(A.FNegative != B.FNegative, A.FExponent + B.FExponent - 126, product);
    }
    friend constexpr TPortableExtended operator/(TPortableExtended A, TPortableExtended B) { return Quotient(A, B); }

    friend constexpr bool operator==(TPortableExtended A, TPortableExtended B) { return Compare(A, B) == 0; }
    friend constexpr bool operator<(TPortableExtended A, TPortableExtended B) { return Compare(A, B) < 0; }
    friend constexpr bool operator>(TPortableExtended A, TPortableExtended B) { return Compare(A, B) > 0; }
    friend constexpr bool operator<=(TPortableExtended A, TPortableExtended B) { return Compare(A, B) <= 0; }
    friend constexpr bool operator>=(TPortableExtended A, TPortableExtended B) { return Compare(A, B) >= 0; }

    // The nearest whole number, ties to even (rint); the sign of a zero result
    // is the operand's.
    friend constexpr TPortableExtended RoundExt(TPortableExtended X) { return X.Whole(true); }
    // The whole part, toward zero.
    friend constexpr TPortableExtended TruncExt(TPortableExtended X) { return X.Whole(false); }
    // A whole number as an integer (the whole part of any other value).
    friend constexpr int64_t WholeToInt(TPortableExtended X) {
        const TPortableExtended whole = X.Whole(false);
        if (whole.IsZero()) return 0;
        const uint64_t magnitude = whole.FSignificand >> (63 - whole.FExponent);
        return whole.FNegative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    }

private:
    static constexpr uint64_t TopBit = uint64_t{1} << 63;

    static constexpr TPortableExtended Zero(bool Negative) {
        TPortableExtended z;
        z.FNegative = Negative;
        return z;
    }

    static constexpr int32_t LeadingZeros(TWide W) {
        const auto high = static_cast<uint64_t>(W >> 64);
        return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(W));
    }

    // Magnitude * 2^Scale, exact.
    static constexpr TPortableExtended FromMagnitude(bool Negative, uint64_t Magnitude, int32_t Scale) {
        if (Magnitude == 0) return Zero(false);
        const int32_t shift = std::countl_zero(Magnitude);
        TPortableExtended x;
        x.FNegative = Negative;
        x.FSignificand = Magnitude << shift;
        x.FExponent = Scale + 63 - shift;
        return x;
    }

    // W * 2^LowExponent (W not 0) rounded to 64 bits. A caller that dropped
    // nonzero bits below W's lowest sets that lowest bit (a sticky bit), which
    // keeps a cut-off value from looking like a tie or a whole number; its
    // top bit then lies high enough for the sticky bit to stay below the
    // rounding position.
    static constexpr TPortableExtended Rounded(bool Negative, int32_t LowExponent, TWide W) {
        const int32_t shift = LeadingZeros(W);
        W <<= shift;
        auto high = static_cast<uint64_t>(W >> 64);
        const auto low = static_cast<uint64_t>(W);
        int32_t exponent = LowExponent + 127 - shift;
        if (low > TopBit || (low == TopBit && (high & 1) != 0)) {
            if (++high == 0) {
                high = TopBit;
                ++exponent;
            }
        }
        TPortableExtended x;
        x.FNegative = Negative;
        x.FSignificand = high;
        x.FExponent = exponent;
        return x;
    }

    static constexpr int Compare(TPortableExtended A, TPortableExtended B) {
        if (A.IsZero() && B.IsZero()) return 0;
        if (A.IsZero()) return B.FNegative ? 1 : -1;
        if (B.IsZero()) return A.FNegative ? -1 : 1;
        if (A.FNegative != B.FNegative) return A.FNegative ? -1 : 1;
        const int magnitude = CompareMagnitude(A, B);
        return A.FNegative ? -magnitude : magnitude;
    }
    static constexpr int CompareMagnitude(TPortableExtended A, TPortableExtended B) {
        if (A.FExponent != B.FExponent) return A.FExponent < B.FExponent ? -1 : 1;
        if (A.FSignificand != B.FSignificand) return A.FSignificand < B.FSignificand ? -1 : 1;
        return 0;
    }

    static constexpr TPortableExtended Sum(TPortableExtended A, TPortableExtended B) {
        if (A.IsZero() && B.IsZero()) return Zero(A.FNegative && B.FNegative);
        if (A.IsZero()) return B;
        if (B.IsZero()) return A;
        if (CompareMagnitude(A, B) < 0) std::swap(A, B);
        // 63 bits of room below each significand and one above the larger;
        // the smaller is shifted into place with what falls off kept as sticky.
        const TWide a = static_cast<TWide>(A.FSignificand) << 63;
        TWide b = static_cast<TWide>(B.FSignificand) << 63;
        const int32_t apart = A.FExponent - B.FExponent;
        if (apart >= 127) {
            b = 1;
        } else if (apart > 0) {
            const TWide kept = b >> apart;
            b = kept | ((kept << apart) != b ? 1 : 0);
        }
        if (A.FNegative == B.FNegative) return Rounded(A.FNegative, A.FExponent - 126, a + b);
        if (a == b) return Zero(false);  // x - x is +0 when rounding to nearest
        return Rounded(A.FNegative, A.FExponent - 126, a - b);
    }

    static constexpr TPortableExtended Quotient(TPortableExtended A, TPortableExtended B) {
        if (A.IsZero()) return Zero(A.FNegative != B.FNegative);
        // 64 or 65 quotient bits, one more from the remainder, then sticky.
        const TWide dividend = static_cast<TWide>(A.FSignificand) << 64;
        const TWide q = dividend / B.FSignificand;
        TWide r = (dividend % B.FSignificand) << 1;
        const bool nextBit = r >= B.FSignificand;
        if (nextBit) r -= B.FSignificand;
        const TWide w = (q << 2) | (nextBit ? 2 : 0) | (r != 0 ? 1 : 0);
        return Rounded(A.FNegative != B.FNegative, A.FExponent - B.FExponent - 66, w);
    }

    // The whole number nearest (Nearest) or toward zero.
    constexpr TPortableExtended Whole(bool Nearest) const {
        if (IsZero() || FExponent >= 63) return *this;
        if (FExponent < -1) return Zero(FNegative);
        const int32_t fractionBits = 63 - FExponent;  // 1..64
        const uint64_t whole = fractionBits == 64 ? 0 : FSignificand >> fractionBits;
        const uint64_t fraction = fractionBits == 64 ? FSignificand : FSignificand & ((uint64_t{1} << fractionBits) - 1);
        const uint64_t half = uint64_t{1} << (fractionBits - 1);
        uint64_t result = whole;
        if (Nearest && (fraction > half || (fraction == half && (whole & 1) != 0))) ++result;
        if (result == 0) return Zero(FNegative);
        return FromMagnitude(FNegative, result, 0);
    }

    // Rounded to a binary format of Precision bits whose smallest normal
    // exponent is MinExponent (subnormals keep fewer bits).
    double ToBinary(int32_t Precision, int32_t MinExponent) const {
        if (IsZero()) return FNegative ? -0.0 : 0.0;
        int32_t keep = Precision;
        if (FExponent < MinExponent) keep -= MinExponent - FExponent;
        double magnitude = 0;
        if (keep >= 0) {
            const int32_t drop = 64 - keep;  // 11..64
            const uint64_t kept = drop == 64 ? 0 : FSignificand >> drop;
            const uint64_t rest = drop == 64 ? FSignificand : FSignificand & ((uint64_t{1} << drop) - 1);
            const uint64_t half = uint64_t{1} << (drop - 1);
            const uint64_t rounded = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
            magnitude = std::ldexp(static_cast<double>(rounded), FExponent - 63 + drop);
        }
        return FNegative ? -magnitude : magnitude;
    }

    bool FNegative = false;
    int32_t FExponent = 0;
    uint64_t FSignificand = 0;  // 0 for zero, else its top bit is set
};

}  // namespace quenlix
