#include "quenlix/pixelops/simd/ByteTableAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace quenlix {

#define QX_AVX2 __attribute__((target("avx2")))

QX_AVX2 void MapBytesAvx2(uint8_t* Bytes, size_t Count, const uint8_t* Table) {
    // Slice h holds entries 16 h .. 16 h + 15 in both lanes. Lookups go
    // through the slices in order, each one replacing the result of the bytes
    // at or above its first entry, so that the last to apply is the byte's own.
    __m256i slice[16];
    for (int h = 0; h < 16; ++h)
        slice[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Table + 16 * h)));
    size_t i = 0;
    for (; i + 32 <= Count; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Bytes + i));
        const __m256i low = _mm256_and_si256(x, _mm256_set1_epi8(0x0F));
        __m256i r = _mm256_shuffle_epi8(slice[0], low);
        // Unrolled, so that each step's constant and branch are settled at
        // compile time: the loop as written runs at a third of the speed.
#pragma GCC unroll 16
        for (int h = 1; h < 16; ++h) {
            // The top bit is set where x >= 16 h (x + 128 - 16 h, held in 0..255).
            const __m256i atOrAbove = h < 8 ? _mm256_adds_epu8(x, _mm256_set1_epi8(static_cast<char>(128 - 16 * h)))
                                            : _mm256_subs_epu8(x, _mm256_set1_epi8(static_cast<char>(16 * h - 128)));
            r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(slice[h], low), atOrAbove);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Bytes + i), r);
    }
    for (; i < Count; ++i) Bytes[i] = Table[Bytes[i]];
}

QX_AVX2 void InvertBytesAvx2(uint8_t* Bytes, size_t Count) {
    const __m256i ones = _mm256_set1_epi8(-1);
    size_t i = 0;
    for (; i + 64 <= Count; i += 64) {
        auto* p = reinterpret_cast<__m256i*>(Bytes + i);
        const __m256i a = _mm256_loadu_si256(p), b = _mm256_loadu_si256(p + 1);
        _mm256_storeu_si256(p, _mm256_xor_si256(a, ones));
        _mm256_storeu_si256(p + 1, _mm256_xor_si256(b, ones));
    }
    for (; i < Count; ++i) Bytes[i] = static_cast<uint8_t>(~Bytes[i]);
}

}  // namespace quenlix

#endif
