#pragma once
// Blocks of 32 pixels (96 bytes blue, green, red) in four groups of eight, for
// the AVX2 kernels that reduce pixels to one level each (luma, saturation). A
// group is loaded as bytes 0..15 in the low lane and 8..23 in the high lane, so
// that each lane holds four whole pixels (the high lane's from its byte 4) and
// no load reaches past the group. Only for functions compiled for AVX2.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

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

}  // namespace PixelReduce

#endif
