#include "quenlix/pixelops/simd/MirrorRowAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <utility>

namespace quenlix {

#define QX_AVX2 __attribute__((target("avx2")))
#define QX_INLINE_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

// Sixteen pixels are 48 bytes, three 16-byte parts. Byte j of the reversed
// run is byte 45 - 3 (j / 3) + j % 3 of the run: Mask[out][in] picks, for
// output part out, the bytes that come from input part in (-1: none).
struct TReverseMasks {
    alignas(16) char Mask[3][3][16];
    constexpr TReverseMasks() : Mask{} {
        for (int j = 0; j < 48; ++j) {
            const int from = 45 - 3 * (j / 3) + j % 3;
            for (int in = 0; in < 3; ++in)
                Mask[j / 16][in][j % 16] = static_cast<char>(from / 16 == in ? from % 16 : -1);
        }
    }
};
constexpr TReverseMasks kReverse;

QX_INLINE_AVX2 __m128i Pick(__m128i Part, int Out, int In) {
    return _mm_shuffle_epi8(Part, _mm_load_si128(reinterpret_cast<const __m128i*>(kReverse.Mask[Out][In])));
}

// Loads sixteen pixels at From, reversed: output part 0 comes from input
// parts 1 and 2, part 1 from all three, part 2 from parts 0 and 1.
struct TReversed16 {
    __m128i Part[3];
    QX_INLINE_AVX2 explicit TReversed16(const uint8_t* From) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 32));
        Part[0] = _mm_or_si128(Pick(a2, 0, 2), Pick(a1, 0, 1));
        Part[1] = _mm_or_si128(_mm_or_si128(Pick(a0, 1, 0), Pick(a1, 1, 1)), Pick(a2, 1, 2));
        Part[2] = _mm_or_si128(Pick(a1, 2, 1), Pick(a0, 2, 0));
    }
    QX_INLINE_AVX2 void Store(uint8_t* To) const {
        for (int k = 0; k < 3; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(To + 16 * k), Part[k]);
    }
};

}  // namespace

QX_AVX2 void MirrorRowAvx2(uint8_t* Bgr, int32_t Count) {
    // Sixteen pixels from each end trade places, reversed, until fewer than
    // 32 remain in the middle; those are swapped one by one.
    uint8_t* low = Bgr;
    uint8_t* high = Bgr + 3 * static_cast<int64_t>(Count);
    while (high - low >= 3 * 32) {
        high -= 48;
        const TReversed16 left(low), right(high);
        right.Store(low);
        left.Store(high);
        low += 48;
    }
    for (high -= 3; low < high; low += 3, high -= 3) {
        std::swap(low[0], high[0]);
        std::swap(low[1], high[1]);
        std::swap(low[2], high[2]);
    }
}

}  // namespace quenlix

#endif
