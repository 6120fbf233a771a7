#include "SaturationPassAvx2.h"

#include "SaturationPass.h"

#if defined(__x86_64__)
#include "PixelGroupsAvx2.h"

// The steps are those of TSaturationPass::Pixel, lane by lane, in the same
// order and precision; nothing here may fuse a multiply and an add, which
// the AVX2 target alone does not.
namespace {

// LevelNear of four doubles (all in 0..1). A lane is open where X lies within
// 2^16 of its units in the last place from a halfway point between two
// singles: the low 29 bits of its significand near 2^28. Above 2^-9 that
// takes in X +- 2^-46, so elsewhere single(X - 2^-46) = single(X + 2^-46) =
// single(X), which rounding the significand to 24 bits gives; below 2^-9
// every X +- 2^-46 has level 0. Certain gets the lanes that are not open.
QX_AVX2 inline __m128i LevelNear(__m256d X, __m256i& Certain) {
    constexpr int64_t half = int64_t{1} << 28, low = (int64_t{1} << 29) - 1, near = int64_t{1} << 16;
    const __m256i bits = _mm256_castpd_si256(X);
    const __m256i fromHalf = _mm256_and_si256(_mm256_sub_epi64(bits, _mm256_set1_epi64x(half - near)), _mm256_set1_epi64x(low));
    Certain = _mm256_and_si256(Certain, _mm256_cmpgt_epi64(fromHalf, _mm256_set1_epi64x(2 * near - 1)));
    const __m256d single =
        _mm256_castsi256_pd(_mm256_andnot_si256(_mm256_set1_epi64x(low), _mm256_add_epi64(bits, _mm256_set1_epi64x(half))));
    return _mm256_cvttpd_epi32(_mm256_mul_pd(single, _mm256_set1_pd(255.0)));
}

// The levels p and m (t or q) of four pixels in double precision.
QX_AVX2 inline void Levels(__m128 S2, __m128 F, __m128 V, __m128i UseT, __m128i& P, __m128i& M, __m256i& Certain) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d s2 = _mm256_cvtps_pd(S2), f = _mm256_cvtps_pd(F), v = _mm256_cvtps_pd(V);
    // t takes (1 - f) s2, q takes s2 f: the same products in either order.
    const __m256d g = _mm256_blendv_pd(f, _mm256_sub_pd(one, f), _mm256_castsi256_pd(_mm256_cvtepi32_epi64(UseT)));
    P = LevelNear(_mm256_mul_pd(_mm256_sub_pd(one, s2), v), Certain);
    M = LevelNear(_mm256_mul_pd(_mm256_sub_pd(one, _mm256_mul_pd(g, s2)), v), Certain);
}

QX_AVX2 inline __m256i Join(__m128i Low, __m128i High) { return _mm256_inserti128_si256(_mm256_castsi128_si256(Low), High, 1); }

// Eight pixels at P (see PixelGroups).
struct TGroup {
    const TSaturationPass& Pass;
    __m256 Factor;

    [[gnu::always_inline]] QX_AVX2 inline void operator()(uint8_t* P) const;
};

QX_AVX2 inline void TGroup::operator()(uint8_t* P) const {
    const __m256i in = PixelGroups::Load(P);
    const __m256i b = PixelGroups::Channel(in, 0), g = PixelGroups::Channel(in, 1), r = PixelGroups::Channel(in, 2);
    const __m256i mx = _mm256_max_epi32(r, _mm256_max_epi32(g, b));
    const __m256i mn = _mm256_min_epi32(r, _mm256_min_epi32(g, b));
    const __m256i gray = _mm256_cmpeq_epi32(mx, mn);

    // The largest channel, red before green before blue; "first" where the
    // smallest is the first choice of its case (green below red, blue below
    // green, red below blue), which decides the hue's sector.
    const __m256i rMax = _mm256_cmpeq_epi32(r, mx);
    const __m256i gMax = _mm256_andnot_si256(rMax, _mm256_cmpeq_epi32(g, mx));
    const __m256i bMax = _mm256_andnot_si256(_mm256_or_si256(rMax, gMax), _mm256_set1_epi32(-1));
    const __m256i first = _mm256_blendv_epi8(
        _mm256_blendv_epi8(_mm256_cmpeq_epi32(r, mn), _mm256_cmpeq_epi32(b, mn), gMax), _mm256_cmpeq_epi32(g, mn), rMax);

    // H = 5 + (Max - B) / D, 1 - (Max - G) / D, 1 + (Max - R) / D, 3 - (Max - B) / D,
    // 3 + (Max - G) / D or 5 - (Max - R) / D: the middle channel's quotient.
    const __m256i mid = _mm256_sub_epi32(_mm256_add_epi32(r, _mm256_add_epi32(g, b)), _mm256_add_epi32(mx, mn));
    const __m256 d = _mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mn));
    const __m256 maxF = _mm256_cvtepi32_ps(mx);
    const __m256 quotient = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(mx, mid)), d);
    const __m256 gMaxF = _mm256_castsi256_ps(gMax), rMaxF = _mm256_castsi256_ps(rMax);
    const __m256 baseFirst = _mm256_blendv_ps(_mm256_blendv_ps(_mm256_set1_ps(3), _mm256_set1_ps(1), gMaxF), _mm256_set1_ps(5), rMaxF);
    const __m256 baseOther = _mm256_blendv_ps(_mm256_blendv_ps(_mm256_set1_ps(5), _mm256_set1_ps(3), gMaxF), _mm256_set1_ps(1), rMaxF);
    const __m256 h = _mm256_blendv_ps(_mm256_sub_ps(baseOther, quotient), _mm256_add_ps(baseFirst, quotient),
                                      _mm256_castsi256_ps(first));
    const __m256i sector = _mm256_cvttps_epi32(h);
    const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(sector));
    // Sectors 0, 2, 4 (and 6) give the middle channel t, sectors 1, 3, 5 give q.
    const __m256i useT = _mm256_cmpeq_epi32(_mm256_and_si256(sector, _mm256_set1_epi32(1)), _mm256_setzero_si256());

    const __m256 s = _mm256_div_ps(d, maxF);
    const __m256 s2 = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(s, Factor), _mm256_setzero_ps()), _mm256_set1_ps(1));
    const __m256 v = _mm256_div_ps(maxF, _mm256_set1_ps(255));

    __m128i pLow, mLow, pHigh, mHigh;
    __m256i certainLow = _mm256_set1_epi32(-1), certainHigh = _mm256_set1_epi32(-1);
    Levels(_mm256_castps256_ps128(s2), _mm256_castps256_ps128(f), _mm256_castps256_ps128(v), _mm256_castsi256_si128(useT),
           pLow, mLow, certainLow);
    Levels(_mm256_extractf128_ps(s2, 1), _mm256_extractf128_ps(f, 1), _mm256_extractf128_ps(v, 1),
           _mm256_extracti128_si256(useT, 1), pHigh, mHigh, certainHigh);
    // A gray pixel keeps every level.
    const __m256i p = _mm256_blendv_epi8(Join(pLow, pHigh), mx, gray);
    const __m256i m = _mm256_blendv_epi8(Join(mLow, mHigh), mx, gray);
    // The 64-bit lanes' masks to 32 bits, in order.
    const __m256i certain = _mm256_permutevar8x32_epi32(_mm256_blend_epi32(certainLow, certainHigh, 0xAA),
                                                        _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const __m256i open = _mm256_andnot_si256(_mm256_or_si256(gray, certain), _mm256_set1_epi32(-1));

    // The largest channel keeps its level, the smallest takes p, the middle m.
    const __m256i rMin = _mm256_blendv_epi8(gMax, bMax, first);
    const __m256i gMin = _mm256_blendv_epi8(bMax, rMax, first);
    const __m256i bMin = _mm256_blendv_epi8(rMax, gMax, first);
    const __m256i r2 = _mm256_blendv_epi8(_mm256_blendv_epi8(m, p, rMin), mx, rMax);
    const __m256i g2 = _mm256_blendv_epi8(_mm256_blendv_epi8(m, p, gMin), mx, gMax);
    const __m256i b2 = _mm256_blendv_epi8(_mm256_blendv_epi8(m, p, bMin), mx, bMax);
    PixelGroups::Store(P, b2, g2, r2);

    const auto openLanes = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(open)));
    if (openLanes != 0) [[unlikely]]
        PixelGroups::RedoLanes(P, in, openLanes, [this](uint8_t* Pixel) { Pass.Pixel(Pixel); });
}

}  // namespace

QX_AVX2 void SaturationRowAvx2(const TSaturationPass& Pass, float Factor, uint8_t* Pixels, int32_t Width) {
    const TGroup group{Pass, _mm256_set1_ps(Factor)};
    PixelGroups::ForEachGroup(Pixels, Width, group);
}

#endif
