#include "BrightnessPassAvx2.h"

#include "BrightnessPass.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#define QX_AVX2 __attribute__((target("avx2")))

namespace {

// floor(M / 1000) for whole 0 <= M < 2^20. 0.001f lies above 1/1000 by a
// relative 4.7e-8, so the product at a multiple of 1000 is at least the whole
// quotient (rounding cannot cross a float), and elsewhere it stays more than
// 1/1000 - 2^-10 below the next whole number, far beyond its rounding error.
QX_AVX2 inline __m256 FloorThousandth(__m256 M) {
    return _mm256_round_ps(_mm256_mul_ps(M, _mm256_set1_ps(0.001f)), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}
// Whether M / 1000 is whole, from its floor.
QX_AVX2 inline __m256 IsWhole(__m256 Quotient, __m256 M) {
    return _mm256_cmp_ps(_mm256_mul_ps(Quotient, _mm256_set1_ps(1000.0f)), M, _CMP_EQ_OQ);
}

// Linear combination of the channels plus a constant; every term and partial
// sum is a whole number below 2^24, so float holds it exactly.
QX_AVX2 inline __m256 Sum(__m256 R, __m256 G, __m256 B, float KR, float KG, float KB, float K) {
    const __m256 rg = _mm256_add_ps(_mm256_mul_ps(R, _mm256_set1_ps(KR)), _mm256_mul_ps(G, _mm256_set1_ps(KG)));
    return _mm256_add_ps(rg, _mm256_add_ps(_mm256_mul_ps(B, _mm256_set1_ps(KB)), _mm256_set1_ps(K)));
}

// The lanes whose sums were ties: the whole-number path redoes those pixels
// from their old bytes (In holds pixels 0..3 at 0 and 4..7 at 16).
[[gnu::noinline]] QX_AVX2 void RedoTies(const TBrightnessPass& Pass, uint8_t* P, __m256i In, uint32_t Lanes) {
    alignas(32) uint8_t old[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(old), In);
    for (int32_t i = 0; i < 8; ++i) {
        if ((Lanes >> i & 1) == 0) continue;
        std::memcpy(P + 3 * i, old + (i < 4 ? 3 * i : 16 + 3 * (i - 4)), 3);
        Pass.Pixel(P + 3 * i);
    }
}

// Eight pixels at P; the four bytes after them are read, not written.
[[gnu::always_inline]] QX_AVX2 inline void Group(const TBrightnessPass& Pass, uint8_t* P, __m256i AddEven, __m256i AddOdd) {
    // Pixels 0..3 in the low half, 4..7 in the high half, one channel a lane.
    const __m256i in = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 12)), 1);
    const __m256i pickB = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1,  //
                                           0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256 B = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(in, pickB));
    const __m256 G = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(in, _mm256_add_epi8(pickB, one)));
    const __m256 R = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(in, _mm256_add_epi8(pickB, _mm256_set1_epi32(2))));

    // Nearest whole numbers as floor((N + 500) / 1000), a tie where that is
    // whole; sums that can be negative are taken 500 thousandths up.
    const __m256 up = _mm256_set1_ps(500);
    const __m256 nY = Sum(R, G, B, 299, 587, 114, 500);
    const __m256 Y = FloorThousandth(nY);
    const __m256 nU = Sum(R, G, B, -147, -289, 436, 500500);
    const __m256 U = _mm256_sub_ps(FloorThousandth(nU), up);
    const __m256 nV = Sum(R, G, B, 615, -515, -100, 500500);
    const __m256 V = _mm256_sub_ps(FloorThousandth(nV), up);
    const __m256 nG = _mm256_sub_ps(_mm256_set1_ps(500500), _mm256_add_ps(_mm256_mul_ps(U, _mm256_set1_ps(396)), _mm256_mul_ps(V, _mm256_set1_ps(581))));
    const __m256 addG = FloorThousandth(nG);
    const __m256 ties = _mm256_or_ps(_mm256_or_ps(IsWhole(Y, nY), IsWhole(_mm256_add_ps(U, up), nU)),
                                     _mm256_or_ps(IsWhole(_mm256_add_ps(V, up), nV), IsWhole(addG, nG)));
    const __m256 nR = _mm256_add_ps(_mm256_mul_ps(V, _mm256_set1_ps(1140)), _mm256_set1_ps(500500));
    const __m256 addR = FloorThousandth(nR);
    // 2.029 U is never a tie in range.
    const __m256 addB = FloorThousandth(_mm256_add_ps(_mm256_mul_ps(U, _mm256_set1_ps(2029)), _mm256_set1_ps(500500)));

    const __m256i y = _mm256_cvtps_epi32(Y);
    const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(y, one), one);
    __m256i y2 = _mm256_add_epi32(y, _mm256_blendv_epi8(AddEven, AddOdd, odd));
    y2 = _mm256_min_epi32(_mm256_max_epi32(y2, _mm256_set1_epi32(-300)), _mm256_set1_epi32(512));
    // y2 less the 500 that addR, addG and addB are up.
    y2 = _mm256_sub_epi32(y2, _mm256_set1_epi32(500));
    __m256i r2 = _mm256_add_epi32(y2, _mm256_cvtps_epi32(addR));
    // At V = 25 mod 50, 1.140 V is exactly a half in extended precision too,
    // so Y' + 1.140 V rounds half to even: an odd rounded-up result drops by one.
    const __m256i tieR = _mm256_castps_si256(IsWhole(addR, nR));
    r2 = _mm256_sub_epi32(r2, _mm256_and_si256(_mm256_and_si256(r2, one), tieR));
    const __m256i g2 = _mm256_add_epi32(y2, _mm256_cvtps_epi32(addG));
    const __m256i b2 = _mm256_add_epi32(y2, _mm256_cvtps_epi32(addB));

    // Saturating packs clamp to 0..255: each half holds B0-3 G0-3 R0-3 R0-3.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(b2, g2), _mm256_packs_epi32(r2, r2));
    const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                                0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
    // The 24 bytes together, stored within the group: a store past it would
    // stall the next group's load of those bytes.
    const __m256i out = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, interleave),
                                                    _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), _mm256_castsi256_si128(out));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(P + 16), _mm256_extracti128_si256(out, 1));

    const auto tieLanes = static_cast<uint32_t>(_mm256_movemask_ps(ties));
    if (tieLanes != 0) [[unlikely]]
        RedoTies(Pass, P, in, tieLanes);
}

QX_AVX2 void RowAvx2(const TBrightnessPass& Pass, const int32_t LumaAdd[2], uint8_t* P, int32_t Width) {
    const __m256i addEven = _mm256_set1_epi32(LumaAdd[0]);
    const __m256i addOdd = _mm256_set1_epi32(LumaAdd[1]);
    int32_t x = 0;
    // A group reads 28 bytes: in place while the row has them.
    for (; Width - x >= 10; x += 8, P += 24) Group(Pass, P, addEven, addOdd);
    // The last pixels through a copy.
    while (x < Width) {
        const int32_t n = std::min(Width - x, 8);
        alignas(32) uint8_t copy[32] = {};
        std::memcpy(copy, P, 3 * static_cast<size_t>(n));
        Group(Pass, copy, addEven, addOdd);
        std::memcpy(P, copy, 3 * static_cast<size_t>(n));
        x += n, P += 3 * n;
    }
}

}  // namespace

void BrightnessRowAvx2(const TBrightnessPass& Pass, const int32_t LumaAdd[2], uint8_t* Pixels, int32_t Width) {
    RowAvx2(Pass, LumaAdd, Pixels, Width);
}

#endif
