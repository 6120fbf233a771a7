#pragma once
// Eight 24-bit pixels (bytes blue, green, red) at a time in 32-bit lanes, for
// the AVX2 pixel passes: loading, storing and walking a row. Only for
// functions compiled for AVX2 (QX_AVX2).
#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quenlix {

#ifndef QX_AVX2
#define QX_AVX2 __attribute__((target("avx2")))
#endif

namespace PixelRewrite {

// The 24 bytes of the group at P, pixels 0..3 at byte 0 and 4..7 at byte 16;
// reads the four bytes after the group too.
[[gnu::always_inline]] QX_AVX2 inline __m256i Load(const uint8_t* P) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 12)), 1);
}

// Channel 0 (blue), 1 (green) or 2 (red) of the loaded group, one pixel a lane.
[[gnu::always_inline]] QX_AVX2 inline __m256i Channel(__m256i Bytes, int32_t C) {
    const __m256i pick = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                          0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    return _mm256_shuffle_epi8(Bytes, _mm256_add_epi32(pick, _mm256_set1_epi32(C)));
}

// Stores the levels, clamped to 0..255, as the group's 24 bytes and no more:
// a store past the group would stall the next group's load of those bytes.
[[gnu::always_inline]] QX_AVX2 inline void Store(uint8_t* P, __m256i B, __m256i G, __m256i R) {
    // Saturating packs: each half holds B0-3 G0-3 R0-3 R0-3.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(B, G), _mm256_packs_epi32(R, R));
    const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                                0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
    const __m256i out = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, interleave),
                                                    _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), _mm256_castsi256_si128(out));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(P + 16), _mm256_extracti128_si256(out, 1));
}

// Puts back the old bytes of the pixels marked in Lanes and runs Redo on each.
template <typename TRedo>
[[gnu::noinline]] QX_AVX2 void RedoLanes(uint8_t* P, __m256i Bytes, uint32_t Lanes, const TRedo& Redo) {
    alignas(32) uint8_t old[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(old), Bytes);
    for (int32_t i = 0; i < 8; ++i) {
        if ((Lanes >> i & 1) == 0) continue;
        std::memcpy(P + 3 * i, old + (i < 4 ? 3 * i : 16 + 3 * (i - 4)), 3);
        Redo(P + 3 * i);
    }
}

// Runs Group(P) on every eight pixels of a row of Width: in place while the
// row has the 28 bytes a group reads, the last pixels through a copy.
template <typename TGroup>
[[gnu::always_inline]] QX_AVX2 inline void ForEachGroup(uint8_t* P, int32_t Width, const TGroup& Group) {
    int32_t x = 0;
    for (; Width - x >= 10; x += 8, P += 24) Group(P);
    while (x < Width) {
        const int32_t n = std::min(Width - x, 8);
        alignas(32) uint8_t copy[32] = {};
        std::memcpy(copy, P, 3 * static_cast<size_t>(n));
        Group(copy);
        std::memcpy(P, copy, 3 * static_cast<size_t>(n));
        x += n, P += 3 * n;
    }
}

}  // namespace PixelRewrite

#endif

}  // namespace quenlix
