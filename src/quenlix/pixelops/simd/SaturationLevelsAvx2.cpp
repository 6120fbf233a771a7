#include "quenlix/pixelops/simd/SaturationLevelsAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "quenlix/pixelops/simd/PixelReduceAvx2.h"

namespace quenlix {

namespace {

using PixelReduce::kBlock;
using PixelReduce::LoadGroup;
using PixelReduce::ReduceBlock;

// Pixel i of the low lane starts at byte 3i, of the high lane at 4 + 3i;
// each goes to a 32-bit lane as blue, green, red, 0.
alignas(32) constexpr char kPixelMask[32] = {
    0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
    4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1};

// Eight quotients (see LevelBlock) rounded down in 32-bit lanes, and in
// Below the same from just below: the two differ exactly where the quotient
// is whole.
QX_INLINE_AVX2 __m256i QuotientGroup(const uint8_t* p, __m256i& Below) {
    const __m256i x = _mm256_shuffle_epi8(LoadGroup(p), _mm256_load_si256(reinterpret_cast<const __m256i*>(kPixelMask)));
    const __m256i green = _mm256_srli_epi32(x, 8), red = _mm256_srli_epi32(x, 16);
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i mx = _mm256_and_si256(_mm256_max_epu8(x, _mm256_max_epu8(green, red)), low);
    const __m256i mn = _mm256_and_si256(_mm256_min_epu8(x, _mm256_min_epu8(green, red)), low);
    // Both operands are exact in single precision, and a quotient that is
    // not whole lies at least 1/510 from one, far beyond the float error, so
    // truncation is exact, and truncation 0.001 lower differs only at a whole
    // quotient (at least 1).
    const __m256 mf = _mm256_cvtepi32_ps(mx);
    const __m256 df = _mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mn));
    const __m256 num = _mm256_add_ps(_mm256_mul_ps(df, _mm256_set1_ps(510.0f)), mf);
    // Black (Max 0) divides 0 by 0: the NaN truncates to INT32_MIN both
    // ways, which the packs hold at level 0.
    const __m256 quot = _mm256_div_ps(num, _mm256_add_ps(mf, mf));
    Below = _mm256_cvttps_epi32(_mm256_sub_ps(quot, _mm256_set1_ps(0.001f)));
    return _mm256_cvttps_epi32(quot);
}

// (Max - Min) / Max * 255 rounded is q = (510 d + Max) / (2 Max) rounded
// down, d = Max - Min, but for a whole quotient: the halfway case. There
// the plain formula's extended arithmetic lands exactly on the half and
// rounds to the even level, which is q - 1 for an odd q (a test checks every
// Max and Min).
QX_INLINE_AVX2 void LevelBlock(const uint8_t* p, uint8_t* Level) {
    __m256i below;
    const __m256i q = ReduceBlock<QuotientGroup>(p, below);
    // q xor below has bit 0 set exactly at the halfway cases.
    const __m256i oddHalfway = _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(q, below), q), _mm256_set1_epi8(1));
    const __m256i levels = _mm256_sub_epi8(q, oddHalfway);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Level),
                        _mm256_permutevar8x32_epi32(levels, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

}  // namespace

QX_AVX2 void SaturationLevelsAvx2(const uint8_t* Bgr, int32_t Count, uint8_t* Level) {
    int32_t x = 0;
    for (; x + kBlock <= Count; x += kBlock) LevelBlock(Bgr + 3 * x, Level + x);
    if (x < Count) {
        // The last pixels go through a whole block in a copy.
        const auto rest = static_cast<size_t>(Count - x);
        alignas(32) uint8_t block[3 * kBlock] = {};
        uint8_t levels[kBlock];
        std::memcpy(block, Bgr + 3 * x, 3 * rest);
        LevelBlock(block, levels);
        std::memcpy(Level + x, levels, rest);
    }
}

}  // namespace quenlix

#endif
