#include "quenlix/pixelops/simd/SaturationRowAvx2.h"

#include "quenlix/pixelops/SaturationRow.h"

#if defined(__x86_64__)
#include "quenlix/pixelops/simd/PixelRewriteAvx2.h"

namespace quenlix {

// The steps are those of SaturationPixel, lane by lane, in the same
// order and precision; nothing here may fuse a multiply and an add, which
// the AVX2 target alone does not.
namespace {

// LevelNear in two steps. A lane is open where X lies within 2^16 of its
// units in the last place from a halfway point between two singles: the low
// 29 bits of its significand near 2^28. Above 2^-9 that takes in X +- 2^-46,
// so elsewhere single(X - 2^-46) = single(X + 2^-46) = single(X), which
// rounding the significand to 24 bits gives; below 2^-9 every X +- 2^-46 has
// level 0. X lies in 0..1.
constexpr int32_t kHalf = 1 << 28, kLowBits = (1 << 29) - 1, kNear = 1 << 16;

// The level of single(X) for four lanes that are not open.
QX_AVX2 inline __m128i SingleLevel(__m256d X) {
    const __m256i rounded = _mm256_andnot_si256(_mm256_set1_epi64x(kLowBits),
                                                _mm256_add_epi64(_mm256_castpd_si256(X), _mm256_set1_epi64x(kHalf)));
    return _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_castsi256_pd(rounded), _mm256_set1_pd(255.0)));
}

// The open lanes of Low (pixels 0..3) and High (4..7), from the low halves of
// their bits, in the order 0, 1, 4, 5, 2, 3, 6, 7.
QX_AVX2 inline __m256i OpenLanes(__m256d Low, __m256d High) {
    const __m256i lowBits = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(Low), _mm256_castpd_ps(High), 0x88));
    const __m256i fromHalf = _mm256_and_si256(_mm256_sub_epi32(lowBits, _mm256_set1_epi32(kHalf - kNear)),
                                              _mm256_set1_epi32(kLowBits));
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * kNear), fromHalf);
}

// The values of p and m (t or q) of four pixels in double precision.
QX_AVX2 inline void Values(__m128 S2, __m128 Share, __m128 V, __m256d& P, __m256d& M) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d s2 = _mm256_cvtps_pd(S2), share = _mm256_cvtps_pd(Share), v = _mm256_cvtps_pd(V);
    P = _mm256_mul_pd(_mm256_sub_pd(one, s2), v);
    M = _mm256_mul_pd(_mm256_sub_pd(one, _mm256_mul_pd(share, s2)), v);
}

QX_AVX2 inline __m256i Join(__m128i Low, __m128i High) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Low), High, 1);
}

// Mask ? IfSet : IfClear, lane by lane, for masks of whole 32-bit lanes.
QX_AVX2 inline __m256i Select(__m256i Mask, __m256i IfSet, __m256i IfClear) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(IfClear), _mm256_castsi256_ps(IfSet), _mm256_castsi256_ps(Mask)));
}

// Eight pixels at P (see PixelRewrite).
struct TGroup {
    const TSaturationTables& Tables;
    __m256 Factor;

    [[gnu::always_inline]] QX_AVX2 inline void operator()(uint8_t* P) const;
};

QX_AVX2 inline void TGroup::operator()(uint8_t* P) const {
    const __m256i in = PixelRewrite::Load(P);
    const __m256i b = PixelRewrite::Channel(in, 0), g = PixelRewrite::Channel(in, 1), r = PixelRewrite::Channel(in, 2);
    const __m256i mx = _mm256_max_epi32(r, _mm256_max_epi32(g, b));
    const __m256i mn = _mm256_min_epi32(r, _mm256_min_epi32(g, b));
    const __m256i gray = _mm256_cmpeq_epi32(mx, mn);

    // The largest channel, red before green before blue; "first" where the
    // smallest is the first choice of its case (green below red, blue below
    // green, red below blue), which decides the hue's sector.
    const __m256i rMax = _mm256_cmpeq_epi32(r, mx);
    const __m256i gMax = _mm256_andnot_si256(rMax, _mm256_cmpeq_epi32(g, mx));
    const __m256i bMax = _mm256_andnot_si256(_mm256_or_si256(rMax, gMax), _mm256_set1_epi32(-1));
    const __m256i rLeast = _mm256_cmpeq_epi32(r, mn);
    const __m256i gLeast = _mm256_cmpeq_epi32(g, mn);
    const __m256i bLeast = _mm256_cmpeq_epi32(b, mn);
    const __m256i first = Select(rMax, gLeast, Select(gMax, bLeast, rLeast));

    // H = 5 + (Max - B) / D, 1 - (Max - G) / D, 1 + (Max - R) / D, 3 - (Max - B) / D,
    // 3 + (Max - G) / D or 5 - (Max - R) / D: the middle channel's quotient.
    const __m256i mid = _mm256_sub_epi32(_mm256_add_epi32(r, _mm256_add_epi32(g, b)), _mm256_add_epi32(mx, mn));
    const __m256 d = _mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mn));
    const __m256 maxF = _mm256_cvtepi32_ps(mx);
    const __m256 quotient = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mid)), d);
    const __m256 gMaxF = _mm256_castsi256_ps(gMax), rMaxF = _mm256_castsi256_ps(rMax);
    const __m256 baseFirst =
        _mm256_blendv_ps(_mm256_blendv_ps(_mm256_set1_ps(3), _mm256_set1_ps(1), gMaxF), _mm256_set1_ps(5), rMaxF);
    const __m256 baseOther =
        _mm256_blendv_ps(_mm256_blendv_ps(_mm256_set1_ps(5), _mm256_set1_ps(3), gMaxF), _mm256_set1_ps(1), rMaxF);
    const __m256 h = _mm256_blendv_ps(_mm256_sub_ps(baseOther, quotient), _mm256_add_ps(baseFirst, quotient),
                                      _mm256_castsi256_ps(first));
    const __m256i sector = _mm256_cvttps_epi32(h);
    const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(sector));
    // Sectors 0, 2, 4 (and 6) give the middle channel t, which takes (1 - F) S2,
    // sectors 1, 3, 5 give q, which takes S2 F; 1 - F is exact in float.
    const __m256 oddSector = _mm256_castsi256_ps(_mm256_slli_epi32(sector, 31));
    const __m256 share = _mm256_blendv_ps(_mm256_sub_ps(_mm256_set1_ps(1), f), f, oddSector);

    const __m256 s = _mm256_div_ps(d, maxF);
    const __m256 s2 = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(s, Factor), _mm256_setzero_ps()), _mm256_set1_ps(1));
    const __m256 v = _mm256_div_ps(maxF, _mm256_set1_ps(255));

    __m256d pLow, mLow, pHigh, mHigh;
    Values(_mm256_castps256_ps128(s2), _mm256_castps256_ps128(share), _mm256_castps256_ps128(v), pLow, mLow);
    Values(_mm256_extractf128_ps(s2, 1), _mm256_extractf128_ps(share, 1), _mm256_extractf128_ps(v, 1), pHigh, mHigh);
    // A gray pixel keeps every level.
    const __m256i p = Select(gray, mx, Join(SingleLevel(pLow), SingleLevel(pHigh)));
    const __m256i m = Join(SingleLevel(mLow), SingleLevel(mHigh));
    const __m256i open = _mm256_andnot_si256(
        gray, _mm256_permutevar8x32_epi32(_mm256_or_si256(OpenLanes(pLow, pHigh), OpenLanes(mLow, mHigh)),
                                          _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)));

    // The largest channel keeps its level, the smallest takes p, the middle m.
    // A middle channel as small as the smallest has F = 0, where m is p.
    const __m256i r2 = Select(rMax, mx, Select(rLeast, p, m));
    const __m256i g2 = Select(gMax, mx, Select(gLeast, p, m));
    const __m256i b2 = Select(bMax, mx, Select(bLeast, p, m));
    PixelRewrite::Store(P, b2, g2, r2);

    const auto openLanes = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(open)));
    if (openLanes != 0) [[unlikely]]
        PixelRewrite::RedoLanes(P, in, openLanes, [this](uint8_t* Pixel) { SaturationPixel(Tables, Pixel); });
}

}  // namespace

QX_AVX2 void SaturationRowAvx2(const TSaturationTables& Tables, uint8_t* Pixels, int32_t Width) {
    if (!Tables.FloatQuotients) return SaturationRow(Tables, Pixels, Width);
    const TGroup group{Tables, _mm256_set1_ps(Tables.Factor)};
    PixelRewrite::ForEachGroup(Pixels, Width, group);
}

}  // namespace quenlix

#endif
