// The portable extended type against the x87's long double, where the build
// has both: single operations on random operands of every magnitude, the
// rounding cases, the formulas' constants, and the formulas themselves on a
// sample of their inputs. Elsewhere only the type-independent cases run; the
// all-colours hashes (PlatformHashesTest) prove the formulas there.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "PixelTestImage.h"
#include "quenlix/control/FittedSize.h"
#include "quenlix/pixelops/BrightnessFormulas.h"
#include "quenlix/pixelops/ContrastFormulas.h"
#include "quenlix/pixelops/HistogramFormulas.h"
#include "quenlix/pixelops/PortableExtended.h"
#include "quenlix/pixelops/SaturationFormulas.h"

using namespace quenlix;

namespace {

using P = TPortableExtended;

TEST(PortableExtended, WholeNumbersAndTheirSignsConvertExactly) {
    // INT64_MAX fills 63 bits, ten more than a double's 53, so a conversion that went through
    // double would fail here.
    for (const int64_t n : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{255}, int64_t{-300}, INT64_MAX, INT64_MIN + 1})
        EXPECT_EQ(WholeToInt(P(n)), n);
    // 2^63 doesn't fit int64_t, so it is checked by its exponent: the leading bit of the
    // significand stands for 2^Exponent().
    EXPECT_EQ(P(uint64_t{1} << 63).Exponent(), 63);
    EXPECT_EQ(P(3) * P(5) - P(15), P(0));
    EXPECT_FALSE((P(3) - P(3)).Negative());  // x - x is +0
    EXPECT_TRUE((-P(0)).Negative());
    // The two zeros compare equal although their signs differ, so a test that cares about the sign
    // of a zero has to ask Negative().
    EXPECT_EQ(-P(0), P(0));
    EXPECT_LT(P(-2), P(-1));
    EXPECT_GT(P(0.5f), P(0));
}

// Round to nearest with ties to even, Trunc toward zero, both keeping the sign
// of a zero result.
TEST(PortableExtended, RoundingToWholeNumbers) {
    struct Case {
        double In, Rounded, Truncated;
    };
    // 1.5 and 2.5 both round to 2, which tells ties to even from ties away from zero. The values
    // beside 0.5 must not be taken for ties, and 4503599627370497 is 2^52 + 1, an odd whole number
    // that must come back unchanged.
    const Case cases[] = {
        {0.5, 0, 0},       {1.5, 2, 1},       {2.5, 2, 2},         {-0.5, -0.0, -0.0}, {-1.5, -2, -1},
        {-2.5, -2, -2},    {0.49999999, 0, 0}, {0.50000001, 1, 0},  {-0.3, -0.0, -0.0}, {255.5, 256, 255},
        {-254.75, -255, -254}, {1e-30, 0, 0}, {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases) {
        const P rounded = RoundExt(P(c.In)), truncated = TruncExt(P(c.In));
        EXPECT_EQ(static_cast<double>(rounded), c.Rounded) << c.In;
        // Comparing doubles can't tell -0.0 from 0, so the sign is checked apart: -0.3 has to give
        // a negative zero.
        EXPECT_EQ(rounded.Negative(), std::signbit(c.Rounded)) << c.In;
        EXPECT_EQ(static_cast<double>(truncated), c.Truncated) << c.In;
        EXPECT_EQ(truncated.Negative(), std::signbit(c.Truncated)) << c.In;
    }
    // Halves just below 2^63, where the fraction is a single bit.
    const P big = P(uint64_t{1} << 62) + P(0.5);
    // 2^62 + 0.5 needs all 64 bits of the significand, so the tie is exact. It goes down to the
    // even 2^62, while 2^62 + 1.5 goes up to 2^62 + 2.
    EXPECT_EQ(RoundExt(big), P(uint64_t{1} << 62));
    EXPECT_EQ(RoundExt(big + P(1)), P((uint64_t{1} << 62) + 2));
}

TEST(PortableExtended, HalvesAwayAtFortyBits) {
    const P one = P(1);
    // Bit 63 of the significand is worth 1 at exponent 0, so bit 24 is the last of 40 kept bits
    // and bit 23 is exactly half of it. Ties to even would give 1 here; halves away from zero
    // gives bit 24 set.
    const P tie = P::FromParts(false, 0, (uint64_t{1} << 63) | (uint64_t{1} << 23));  // 1 + 2^-40
    EXPECT_EQ(HoldWith40Bits(tie), P::FromParts(false, 0, (uint64_t{1} << 63) | (uint64_t{1} << 24)));
    // Away from zero holds for both signs: a negative tie grows in magnitude too.
    EXPECT_EQ(HoldWith40Bits(-tie), -HoldWith40Bits(tie));
    // Bit 22 is a quarter of the last kept bit, less than a half, so it is dropped.
    EXPECT_EQ(HoldWith40Bits(P::FromParts(false, 0, (uint64_t{1} << 63) | (uint64_t{1} << 22))), one);
    EXPECT_EQ(HoldWith40Bits(P::FromParts(false, 0, ~uint64_t{0})), P(2));  // carries into the exponent
}

#if defined(__x86_64__) && LDBL_MANT_DIG == 64

// The long double as the portable type, exactly (frexp and ldexp are exact).
P FromLong(long double X) {
    // Zero has no leading bit to normalise, so it is handled before frexp, and its sign is carried
    // over by hand.
    if (X == 0) return std::signbit(X) ? -P(0) : P(0);
    int exponent = 0;
    const long double mantissa = std::frexp(std::fabs(X), &exponent);  // [0.5, 1)
    // frexp's mantissa lies in [0.5, 1) but FromParts counts from [1, 2), hence exponent - 1.
    // Scaling by 2^64 puts the leading bit at bit 63 and loses nothing: 1.0 gives mantissa 0.5 and
    // exponent 1, so exponent 0 and significand 2^63. X must be finite.
    return P::FromParts(std::signbit(X), exponent - 1, static_cast<uint64_t>(std::ldexp(mantissa, 64)));
}

::testing::AssertionResult Same(P Portable, long double Long) {
    const P expected = FromLong(Long);
    // The parts are compared instead of the values, because == would accept a zero of the wrong
    // sign.
    if (Portable.Negative() == expected.Negative() && Portable.Exponent() == expected.Exponent() &&
        Portable.Significand() == expected.Significand())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << "portable " << (Portable.Negative() ? "-" : "+") << "0x"
                                         << std::hex << Portable.Significand() << std::dec << " p" << Portable.Exponent()
                                         << ", long double " << Long;
}

// What the compiler makes of each literal, bit for bit.
TEST(PortableExtended, DecimalConstantsRoundAsTheCompilerDoes) {
    // One _dec literal initialises both Portable and Long, so the test covers its conversion to
    // each type; Literal is the compiler's own rounding to judge them by.
    struct Case {
        P Portable;
        long double Long;
        long double Literal;
    };
    const Case cases[] = {
        {0.299_dec, 0.299_dec, 0.299L}, {0.587_dec, 0.587_dec, 0.587L}, {0.114_dec, 0.114_dec, 0.114L},
        {0.147_dec, 0.147_dec, 0.147L}, {0.289_dec, 0.289_dec, 0.289L}, {0.436_dec, 0.436_dec, 0.436L},
        {0.615_dec, 0.615_dec, 0.615L}, {0.515_dec, 0.515_dec, 0.515L}, {0.100_dec, 0.100_dec, 0.100L},
        {1.140_dec, 1.140_dec, 1.140L}, {0.396_dec, 0.396_dec, 0.396L}, {0.581_dec, 0.581_dec, 0.581L},
        {2.029_dec, 2.029_dec, 2.029L}, {127.5_dec, 127.5_dec, 127.5L}, {0.01_dec, 0.01_dec, 0.01L},
        {0.1_dec, 0.1_dec, 0.1L},       {3.14159265358979323_dec, 3.14159265358979323_dec, 3.14159265358979323L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Long, c.Literal);
        EXPECT_TRUE(Same(c.Portable, c.Literal));
    }
    EXPECT_TRUE(Same(P(1) / 255, 1.0L / 255));
}

// Operands with random 64-bit significands over a wide span of exponents,
// both signs, equal and neighbouring magnitudes (cancellation), and operands
// far apart (the sticky bit).
TEST(PortableExtended, OperationsRoundLikeTheX87) {
    // A fixed seed repeats the same operands on each run, so a failure can be reproduced.
    std::mt19937_64 random(24);
    auto operand = [&]() -> long double {
        const int kind = static_cast<int>(random() % 8);
        // One operand in eight is a small whole number from -512 to 511, which brings in zeros,
        // equal operands and exact results.
        if (kind == 0) return static_cast<long double>(static_cast<int32_t>(random() % 1024) - 512);
        // Setting the top bit keeps the significand normalised, so m lies in [0.5, 1) with all 64
        // bits in use.
        const long double m = std::ldexp(static_cast<long double>(random() | (uint64_t{1} << 63)), -64);
        // Kind 1 pins the exponent at 0, so two such operands are close in size. The others span
        // -80 to 79, which keeps operands and results well inside the long double's range, and the
        // operands inside the normal range of a float.
        const int exponent = kind == 1 ? 0 : static_cast<int>(random() % 160) - 80;
        return (random() & 1 ? -1 : 1) * std::ldexp(m, exponent);
    };
    for (int i = 0; i < 200000; ++i) {
        const long double a = operand();
        long double b = operand();
        // Makes b nearly -a, off by a factor of 1 + 2^-63 to 1 + 2^-56, so that a + b cancels
        // almost all leading bits. When a is 0, b becomes a zero too.
        if (i % 16 == 0) b = -a * (1 + std::ldexp(1.0L, -63 + static_cast<int>(random() % 8)));
        const P pa = FromLong(a), pb = FromLong(b);
        ASSERT_TRUE(Same(pa + pb, a + b)) << std::hexfloat << a << " + " << b;
        ASSERT_TRUE(Same(pa - pb, a - b)) << std::hexfloat << a << " - " << b;
        ASSERT_TRUE(Same(pa * pb, a * b)) << std::hexfloat << a << " * " << b;
        if (b != 0) {
            ASSERT_TRUE(Same(pa / pb, a / b)) << std::hexfloat << a << " / " << b;
        }
        // rint follows the current rounding mode, which by default is to nearest with ties to
        // even, the rule RoundExt keeps.
        ASSERT_TRUE(Same(RoundExt(pa), std::rint(a))) << std::hexfloat << a;
        ASSERT_TRUE(Same(TruncExt(pa), std::trunc(a))) << std::hexfloat << a;
        ASSERT_EQ(static_cast<float>(pa), static_cast<float>(a)) << std::hexfloat << a;
        ASSERT_EQ(static_cast<double>(pa), static_cast<double>(a)) << std::hexfloat << a;
        ASSERT_EQ(pa < pb, a < b);
        ASSERT_EQ(pa == pb, a == b);
        ASSERT_TRUE(Same(HoldWith40Bits(pa), HoldWith40Bits(a))) << std::hexfloat << a;
    }
}

// Conversions to float at the halfway points between two singles.
TEST(PortableExtended, SinglesRoundHalvesToEven) {
    for (const float f : {1.0f, 1.5f, 0.1f, 254.99f, 1e-20f}) {
        // The sum of two neighbouring singles is exact in a long double, so mid is a true tie: 1 +
        // 2^-24 for 1.0f, which goes down to the even 1.0f.
        const long double next = std::nextafter(f, 2 * f), mid = (static_cast<long double>(f) + next) / 2;
        // The neighbours of mid differ from it by one unit in the 64th bit. A conversion that
        // rounded to double first would lose that bit and treat them as ties.
        for (const long double x : {mid, std::nextafter(mid, 0.0L), std::nextafter(mid, 1e30L)}) {
            EXPECT_EQ(static_cast<float>(FromLong(x)), static_cast<float>(x)) << std::hexfloat << x;
            EXPECT_EQ(static_cast<float>(FromLong(-x)), static_cast<float>(-x)) << std::hexfloat << x;
        }
    }
}

// The formulas in both types on a sample of colours (every 13th step of each
// channel, every value's tables) and every input of the small formulas.
TEST(PortableExtended, TheFormulasAgreeWithLongDouble) {
    // Mismatches are counted and checked once after the loops, so a broken formula gives one
    // failure instead of thousands.
    int64_t differ = 0;
    for (int32_t r = 0; r < 256; r += 13)
        for (int32_t g = 1; g < 256; g += 13)
            for (int32_t b = 2; b < 256; b += 7) {
                differ += LumaReference<long double>(r, g, b) != LumaReference<P>(r, g, b);
                for (const int32_t value : {-100, -57, -1, 1, 13, 30, 77, 100}) {
                    // The bytes stand in the order blue, green, red. The formulas change the pixel
                    // in place, so each type gets its own copy, made before either runs, and
                    // saturation starts again from the original colour.
                    uint8_t lb[3] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
                    uint8_t pb[3] = {lb[0], lb[1], lb[2]};
                    BrightnessReferencePixel<long double>(lb, value);
                    BrightnessReferencePixel<P>(pb, value);
                    differ += std::memcmp(lb, pb, 3) != 0;
                    uint8_t ls[3] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
                    uint8_t ps[3] = {ls[0], ls[1], ls[2]};
                    SaturationReferencePixel<long double>(ls, value);
                    SaturationReferencePixel<P>(ps, value);
                    differ += std::memcmp(ls, ps, 3) != 0;
                }
            }
    EXPECT_EQ(differ, 0);
    for (int32_t value = -250; value <= 250; ++value) {
        EXPECT_EQ(ContrastTable<long double>(value), ContrastTable<P>(value)) << value;
        EXPECT_EQ(FactorOf<long double>(value), FactorOf<P>(value)) << value;
        for (int32_t y = 0; y < 256; ++y) ASSERT_EQ(ShiftedLuma<long double>(y, value), ShiftedLuma<P>(y, value));
    }
    for (int32_t mx = 0; mx < 256; ++mx) {
        EXPECT_EQ(HsvValue<long double>(mx), HsvValue<P>(mx));
        // mn stops at mx because a pixel's smallest channel can't exceed its largest; that leaves
        // 32896 pairs, and all of them are compared.
        for (int32_t mn = 0; mn <= mx; ++mn)
            ASSERT_EQ(SaturationLevelOf<long double>(mx, mn), SaturationLevelOf<P>(mx, mn)) << mx << " " << mn;
    }
    // y runs past both ends of 0 to 255, so the types are also compared on lumas no byte can hold.
    for (int32_t u = -112; u <= 112; ++u)
        for (int32_t v = -158; v <= 158; v += 3)
            for (int32_t y = -300; y <= 512; y += 11)
                ASSERT_EQ(static_cast<int32_t>(WholeToInt(BackG<long double>(y, u, v))),
                          static_cast<int32_t>(WholeToInt(BackG<P>(y, u, v))));
}

// Fitting and the layout's single factors over boxes and pictures of every
// shape, from one pixel to 2^31 - 1.
TEST(PortableExtended, FittingAndLayoutFactorsAgreeWithLongDouble) {
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        const auto side = [&] {
            // Picking the bit count first spreads the sides over all magnitudes; plain random
            // numbers would nearly all be huge. With 31 bits the shift is 1 and the largest side
            // 2^31 - 1; the | 1 keeps a side from being 0.
            const int bits = static_cast<int>(random() % 31) + 1;
            return static_cast<int32_t>(random() >> (32 - bits)) | 1;
        };
        const int32_t bw = side(), bh = side(), pw = side(), ph = side();
        const TPoint a = FittedSizeIn<long double>(bw, bh, pw, ph), b = FittedSizeIn<P>(bw, bh, pw, ph);
        ASSERT_EQ(a.X, b.X) << bw << " " << bh << " " << pw << " " << ph;
        ASSERT_EQ(a.Y, b.Y) << bw << " " << bh << " " << pw << " " << ph;
        ASSERT_EQ(SingleScale<long double>(bw, pw), SingleScale<P>(bw, pw)) << bw << " " << pw;
        // i & 255 runs through the levels 0 to 255 again and again, each time with another box
        // width.
        ASSERT_EQ(LevelColumn<long double>(i & 255, bw), LevelColumn<P>(i & 255, bw));
        // The total is added in 64 bits, as two sides near 2^31 would overflow int32_t. Since ph
        // is at least 1, the count pw stays below the total.
        ASSERT_EQ(CountRise<long double>(pw, int64_t{pw} + ph, bh), CountRise<P>(pw, int64_t{pw} + ph, bh));
    }
}

#endif

}  // namespace
