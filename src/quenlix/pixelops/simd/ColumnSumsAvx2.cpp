#include "quenlix/pixelops/simd/ColumnSumsAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "quenlix/pixelops/ColumnSums.h"

namespace quenlix {

#define QX_AVX2 __attribute__((target("avx2")))
#define QX_INLINE_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

// Eight bytes widened to eight 32-bit lanes.
QX_INLINE_AVX2 __m256i Widen(const uint8_t* Bytes) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Bytes)));
}

QX_INLINE_AVX2 __m256i Total(const uint32_t* Sums, __m256i Group, bool Add) {
    return Add ? _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Sums)), Group) : Group;
}

QX_INLINE_AVX2 void Store(uint32_t* Sums, __m256i Value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Sums), Value);
}

// Two pixels B, G, R, A as B x A, G x A, R x A, A in 32-bit lanes.
QX_INLINE_AVX2 __m256i AlphaWeighted(const uint8_t* Bgra) {
    const __m256i p = Widen(Bgra);
    const __m256i a = _mm256_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_mullo_epi32(p, _mm256_blend_epi32(a, _mm256_set1_epi32(1), 0x88));
}

// Integers below 2^52 as doubles, exactly: their bits under the exponent of 2^52.
QX_INLINE_AVX2 __m256d ToDouble(__m256i Value) {
    const __m256d magic = _mm256_set1_pd(4503599627370496.0);  // 2^52
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(Value, _mm256_castpd_si256(magic))), magic);
}

// 2 s + d per lane, as doubles.
QX_INLINE_AVX2 __m256d Numerators(__m256i Sums, __m256d Half) {
    return _mm256_add_pd(ToDouble(_mm256_add_epi64(Sums, Sums)), Half);
}

// One pixel's four bytes, floor(Numerator / Twice) per lane (Twice = 2 d):
// the floor of an estimate, then one exact correction (every product and
// difference is an integer below 2^53).
QX_INLINE_AVX2 uint32_t Quotients(__m256d Numerator, __m256d Twice, __m256d Estimate) {
    __m256d q = _mm256_floor_pd(Estimate);
    const __m256d rest = _mm256_sub_pd(Numerator, _mm256_mul_pd(q, Twice));
    const __m256d one = _mm256_set1_pd(1.0);
    q = _mm256_add_pd(q, _mm256_and_pd(_mm256_cmp_pd(rest, Twice, _CMP_GE_OQ), one));
    q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(rest, _mm256_setzero_pd(), _CMP_LT_OQ), one));
    const __m128i words = _mm_packus_epi32(_mm256_cvttpd_epi32(q), _mm_setzero_si128());
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

}  // namespace

QX_AVX2 void RoundedQuotientsAvx2(const uint64_t* Sums, int32_t Columns, uint64_t Total, bool Alpha,
                                  uint8_t* Target) {
    const __m256d total = _mm256_set1_pd(static_cast<double>(Total));
    const __m256d twiceTotal = _mm256_add_pd(total, total);
    const __m256d inverse = _mm256_div_pd(_mm256_set1_pd(1.0), twiceTotal);
    for (int32_t d = 0; d < Columns; ++d, Sums += 4, Target += 4) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Sums));
        uint32_t bytes;
        if (!Alpha) {
            const __m256d numerator = Numerators(s, total);
            bytes = Quotients(numerator, twiceTotal, _mm256_mul_pd(numerator, inverse)) & 0x00FFFFFFu;
        } else if (Sums[3] == 0) {
            bytes = 0;
        } else {
            // The colours over the alpha sum, the alpha over the total.
            const __m256d half = _mm256_blend_pd(_mm256_set1_pd(static_cast<double>(Sums[3])), total, 0x8);
            const __m256d twice = _mm256_add_pd(half, half);
            const __m256d numerator = Numerators(s, half);
            bytes = Quotients(numerator, twice, _mm256_div_pd(numerator, twice));
        }
        std::memcpy(Target, &bytes, 4);
    }
}

QX_AVX2 void WeightRowsAvx2(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Bytes,
                            bool Add, uint32_t* Sums) {
    // Sixteen bytes at a time down every row, the totals kept in registers.
    size_t k = 0;
    for (; k + 16 <= Bytes; k += 16) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int r = 0; r < Count; ++r) {
            const __m256i w = _mm256_set1_epi32(static_cast<int>(Weights[r]));
            low = _mm256_add_epi32(low, _mm256_mullo_epi32(Widen(Rows[r] + k), w));
            high = _mm256_add_epi32(high, _mm256_mullo_epi32(Widen(Rows[r] + k + 8), w));
        }
        Store(Sums + k, Total(Sums + k, low, Add));
        Store(Sums + k + 8, Total(Sums + k + 8, high, Add));
    }
    if (k == Bytes) return;
    const uint8_t* rest[2];
    for (int r = 0; r < Count; r += 2) {
        const int n = Count - r < 2 ? 1 : 2;
        for (int i = 0; i < n; ++i) rest[i] = Rows[r + i] + k;
        WeightRows(rest, Weights + r, n, Bytes - k, Add || r > 0, Sums + k);
    }
}

QX_AVX2 void WeightAlphaRowsAvx2(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Pixels,
                                 bool Add, uint32_t* Sums) {
    // Four pixels at a time down every row, the totals kept in registers.
    size_t i = 0;
    for (; i + 4 <= Pixels; i += 4) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int r = 0; r < Count; ++r) {
            const __m256i w = _mm256_set1_epi32(static_cast<int>(Weights[r]));
            low = _mm256_add_epi32(low, _mm256_mullo_epi32(AlphaWeighted(Rows[r] + 4 * i), w));
            high = _mm256_add_epi32(high, _mm256_mullo_epi32(AlphaWeighted(Rows[r] + 4 * i + 8), w));
        }
        Store(Sums + 4 * i, Total(Sums + 4 * i, low, Add));
        Store(Sums + 4 * i + 8, Total(Sums + 4 * i + 8, high, Add));
    }
    if (i == Pixels) return;
    const uint8_t* rest[2];
    for (int r = 0; r < Count; r += 2) {
        const int n = Count - r < 2 ? 1 : 2;
        for (int j = 0; j < n; ++j) rest[j] = Rows[r + j] + 4 * i;
        WeightAlphaRows(rest, Weights + r, n, Pixels - i, Add || r > 0, Sums + 4 * i);
    }
}

QX_AVX2 void WeightTapsAvx2(const uint32_t* Sums, const int32_t* Start, const int32_t* Offset,
                            const uint32_t* Weight, int32_t Columns, uint64_t* Out) {
    // The four sums of a tap widened to 64-bit lanes, times its weight
    // (32 x 32 bits into 64), added up.
    for (int32_t d = 0; d < Columns; ++d) {
        __m256i acc = _mm256_setzero_si256();
        for (int32_t t = Start[d]; t < Start[d + 1]; ++t) {
            const __m256i s = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Sums + Offset[t])));
            acc = _mm256_add_epi64(acc, _mm256_mul_epu32(s, _mm256_set1_epi64x(Weight[t])));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 4 * static_cast<size_t>(d)), acc);
    }
}

}  // namespace quenlix

#endif
