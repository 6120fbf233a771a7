#pragma once
// Blocks of 32 pixels (96 bytes blue, green, red) in four groups of eight, for
// the AVX2 kernels that reduce pixels to one level each (luma, saturation). A
// group is loaded as bytes 0..15 in the low lane and 8..23 in the high lane, so
// that each lane holds four whole pixels (the high lane's from its byte 4) and
// no load reaches past the group. Only for functions compiled for AVX2.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

namespace quenlix {

#ifndef QX_AVX2
#define QX_AVX2 __attribute__((target("avx2")))
#endif
// The block kernels are inlined into their row loops, keeping their constants in registers.
#define QX_INLINE_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace PixelReduce {

constexpr int32_t kBlock = 32;

QX_INLINE_AVX2 __m256i LoadGroup(const uint8_t* p) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Four groups' 32-bit levels as bytes. The packs work lane by lane: the result
// holds the groups' lane halves in the order 0 2 4 6 1 3 5 7 (four pixels each).
QX_INLINE_AVX2 __m256i PackGroups(__m256i Q0, __m256i Q1, __m256i Q2, __m256i Q3) {
    return _mm256_packus_epi16(_mm256_packs_epi32(Q0, Q1), _mm256_packs_epi32(Q2, Q3));
}

// The levels of the block at P: Group gives eight pixels' levels and, in its
// second argument, the same from just below; the four groups' of each are
// packed as PackGroups packs them, the ones from just below into Below.
template <__m256i (*Group)(const uint8_t* P, __m256i& Below)>
QX_INLINE_AVX2 __m256i ReduceBlock(const uint8_t* P, __m256i& Below) {
    __m256i b0, b1, b2, b3;
    const __m256i q0 = Group(P, b0);
    const __m256i q1 = Group(P + 24, b1);
    const __m256i q2 = Group(P + 48, b2);
    const __m256i q3 = Group(P + 72, b3);
    const __m256i levels = PackGroups(q0, q1, q2, q3);
    Below = PackGroups(b0, b1, b2, b3);
    return levels;
}

}  // namespace PixelReduce

#endif

}  // namespace quenlix
