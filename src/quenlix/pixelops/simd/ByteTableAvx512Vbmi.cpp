#include "quenlix/pixelops/simd/ByteTableAvx512Vbmi.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace quenlix {

#define QX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

QX_VBMI void MapBytesAvx512Vbmi(uint8_t* Bytes, size_t Count, const uint8_t* Table) {
    const __m512i t0 = _mm512_loadu_si512(Table), t1 = _mm512_loadu_si512(Table + 64);
    const __m512i t2 = _mm512_loadu_si512(Table + 128), t3 = _mm512_loadu_si512(Table + 192);
    // Each permute looks up the low seven bits in 128 entries; the top bit
    // chooses between the two halves of the table.
    auto map = [&](__m512i x) QX_VBMI {
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), _mm512_permutex2var_epi8(t0, x, t1),
                                      _mm512_permutex2var_epi8(t2, x, t3));
    };
    size_t i = 0;
    for (; i + 64 <= Count; i += 64)
        _mm512_storeu_si512(Bytes + i, map(_mm512_loadu_si512(Bytes + i)));
    if (i < Count) {
        const __mmask64 rest = ~0ULL >> (64 - (Count - i));  // 1 to 63 bytes
        _mm512_mask_storeu_epi8(Bytes + i, rest, map(_mm512_maskz_loadu_epi8(rest, Bytes + i)));
    }
}

}  // namespace quenlix

#endif
