// Fitting a picture into the 220 x 165 box: held factors and truncated products.
#include <gtest/gtest.h>

#include <cmath>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/control/FittedSize.h"

using namespace quenlix;

namespace {

TEST(FittedSize, PicturesFitTheBoxAndAreNeverEnlarged) {
    struct Case {
        int32_t w, h, fittedW, fittedH;
    };
    const Case cases[] = {
        {240, 180, 220, 165},  // held factor just above 11/12
        {200, 200, 164, 164},  // held factor just below 0.825
        {300, 100, 220, 73},   {221, 165, 219, 164}, {640, 480, 220, 165}, {165, 220, 123, 165},
        {330, 165, 220, 110},  {100, 50, 100, 50},   {220, 165, 220, 165}, {1, 1000, 0, 164},
    };
    for (const Case& c : cases) {
        const TPoint size = FittedSize(220, 165, c.w, c.h);
        EXPECT_EQ(size.X, c.fittedW) << c.w << " x " << c.h;
        EXPECT_EQ(size.Y, c.fittedH) << c.w << " x " << c.h;
    }
}

TEST(FittedSize, HoldingKeeps40SignificantBitsRoundingHalvesAway) {
    EXPECT_EQ(HoldWith40Bits(1.0L), 1.0L);
    EXPECT_GT(HoldWith40Bits(220.0L / 240), 220.0L / 240);
    EXPECT_LT(HoldWith40Bits(0.825L), 0.825L);
    // 1 + 2^-40 is the tie: the bit cut off is the first one, so it rounds up.
    EXPECT_EQ(HoldWith40Bits(1.0L + std::ldexp(1.0L, -40)), 1.0L + std::ldexp(1.0L, -39));
    EXPECT_EQ(HoldWith40Bits(1.0L + std::ldexp(1.0L, -41)), 1.0L);
}

TEST(FittedSize, AnEmptyPictureIsADivisionByZero) {
    EXPECT_THROW(FittedSize(220, 165, 0, 10), EZeroDivide);
    EXPECT_THROW(FittedSize(220, 165, 10, 0), EZeroDivide);
}

}  // namespace
