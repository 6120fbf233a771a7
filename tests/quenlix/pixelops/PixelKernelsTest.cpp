#include <gtest/gtest.h>

#include "quenlix/pixelops/PixelKernels.h"

using namespace quenlix;

namespace {

TEST(SimdLevel, NamesReadBackAndUnknownNamesAreRefused) {
    for (const TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Avx2, TSimdLevel::Avx512Vbmi})
        EXPECT_EQ(ParseSimdLevel(SimdLevelName(level)), level);
    for (const char* name : {"", "bogus", "AVX2", "avx", "avx512vbmi", "scalar "})
        EXPECT_FALSE(ParseSimdLevel(name).has_value()) << '"' << name << '"';
}

// A level asks for at most that level: the processor's own when it has less.
TEST(PixelKernels, ALevelIsCappedAtTheProcessors) {
    for (const TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Avx2, TSimdLevel::Avx512Vbmi})
        EXPECT_EQ(PixelKernelsAt(level).Level, std::min(level, ProcessorSimdLevel()));
    EXPECT_LE(PixelKernels().Level, ProcessorSimdLevel());
}

}  // namespace
