#include "SaturationRowAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#define QX_AVX2 __attribute__((target("avx2")))
// The block kernels are inlined into the row loop, keeping their constants in registers.
#define QX_INLINE_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

// 32 pixels at a time in four groups of eight, loaded as bytes 0..15 and
// 8..23 of the group so that each lane holds four whole pixels.
constexpr int32_t kBlock = 32;

// Pixel i of the low lane starts at byte 3i, of the high lane at 4 + 3i;
// each goes to a 32-bit lane as blue, green, red, 0.
alignas(32) constexpr char kPixelMask[32] = {
    0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
    4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1};

QX_INLINE_AVX2 __m256i LoadGroup(const uint8_t* p) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Eight levels in 32-bit lanes; the bits of Ties mark the halfway lanes.
QX_INLINE_AVX2 __m256i LevelGroup(const uint8_t* p, uint32_t& Ties) {
    const __m256i x = _mm256_shuffle_epi8(LoadGroup(p), _mm256_load_si256(reinterpret_cast<const __m256i*>(kPixelMask)));
    const __m256i green = _mm256_srli_epi32(x, 8), red = _mm256_srli_epi32(x, 16);
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i mx = _mm256_and_si256(_mm256_max_epu8(x, _mm256_max_epu8(green, red)), low);
    const __m256i mn = _mm256_and_si256(_mm256_min_epu8(x, _mm256_min_epu8(green, red)), low);
    // (Max - Min) / Max * 255 rounded is (510 d + Max) / (2 Max) rounded down,
    // d = Max - Min; a whole quotient is the halfway case. Both operands are
    // exact in single precision, and a quotient that is not whole lies at
    // least 1/510 from one, far beyond the float error, so truncation is exact.
    const __m256 mf = _mm256_cvtepi32_ps(mx);
    const __m256 df = _mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mn));
    const __m256 num = _mm256_add_ps(_mm256_mul_ps(df, _mm256_set1_ps(510.0f)), mf);
    // Black (Max 0) divides 0 by 0: the NaN truncates to INT32_MIN, which the
    // packs in LevelBlock hold at level 0, and equals nothing, so it is no tie.
    const __m256 quot = _mm256_div_ps(num, _mm256_add_ps(mf, mf));
    const __m256i q = _mm256_cvttps_epi32(quot);
    Ties = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_cvtepi32_ps(q), quot, _CMP_EQ_OQ)));
    return q;
}

// Sets the levels of the halfway pixels (bits of Ties) of the block at p
// from the table.
[[gnu::noinline]] void PatchTies(const uint8_t* p, uint8_t* Level, const uint8_t* Levels, uint32_t Ties) {
    for (uint32_t m = Ties; m != 0; m &= m - 1) {
        const int i = __builtin_ctz(m);
        const uint8_t* px = p + 3 * i;
        const int mx = std::max({px[0], px[1], px[2]}), mn = std::min({px[0], px[1], px[2]});
        Level[i] = Levels[256 * mx + mn];
    }
}

QX_INLINE_AVX2 void LevelBlock(const uint8_t* p, uint8_t* Level, const uint8_t* Levels) {
    uint32_t t0, t1, t2, t3;
    const __m256i q0 = LevelGroup(p, t0);
    const __m256i q1 = LevelGroup(p + 24, t1);
    const __m256i q2 = LevelGroup(p + 48, t2);
    const __m256i q3 = LevelGroup(p + 72, t3);
    // The packs work lane by lane; the permute puts the pixels back in order.
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(q0, q1), _mm256_packs_epi32(q2, q3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Level),
                        _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    const uint32_t ties = t0 | (t1 << 8) | (t2 << 16) | (t3 << 24);
    if (ties != 0) PatchTies(p, Level, Levels, ties);
}

}  // namespace

QX_AVX2 void SaturationRowAvx2(const uint8_t* Bgr, int32_t Count, uint8_t* Level, const uint8_t* Levels) {
    int32_t x = 0;
    for (; x + kBlock <= Count; x += kBlock) LevelBlock(Bgr + 3 * x, Level + x, Levels);
    if (x < Count) {
        // The last pixels go through a whole block in a copy.
        const auto rest = static_cast<size_t>(Count - x);
        alignas(32) uint8_t block[3 * kBlock] = {};
        uint8_t levels[kBlock];
        std::memcpy(block, Bgr + 3 * x, 3 * rest);
        LevelBlock(block, levels, Levels);
        std::memcpy(Level + x, levels, rest);
    }
}

#endif
