#include "quenlix/pixelops/simd/BrightnessRowAvx2.h"

#include "quenlix/pixelops/BrightnessRow.h"

#if defined(__x86_64__)
#include "quenlix/pixelops/simd/PixelRewriteAvx2.h"

namespace quenlix {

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

// Eight pixels at P (see PixelRewrite).
struct TGroup {
    const TBrightnessTables& Tables;
    __m256i AddEven, AddOdd;  // Y' = Y + add by the parity of Y, before the bounds

    [[gnu::always_inline]] QX_AVX2 inline void operator()(uint8_t* P) const;
};

QX_AVX2 inline void TGroup::operator()(uint8_t* P) const {
    const __m256i in = PixelRewrite::Load(P);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256 B = _mm256_cvtepi32_ps(PixelRewrite::Channel(in, 0));
    const __m256 G = _mm256_cvtepi32_ps(PixelRewrite::Channel(in, 1));
    const __m256 R = _mm256_cvtepi32_ps(PixelRewrite::Channel(in, 2));

    // Nearest whole numbers as floor((N + 500) / 1000), a tie where that is
    // whole; sums that can be negative are taken 500 thousandths up.
    const __m256 up = _mm256_set1_ps(500);
    const __m256 nY = Sum(R, G, B, 299, 587, 114, 500);
    const __m256 Y = FloorThousandth(nY);
    const __m256 nU = Sum(R, G, B, -147, -289, 436, 500500);
    const __m256 U = _mm256_sub_ps(FloorThousandth(nU), up);
    const __m256 nV = Sum(R, G, B, 615, -515, -100, 500500);
    const __m256 V = _mm256_sub_ps(FloorThousandth(nV), up);
    const __m256 uvG = _mm256_add_ps(_mm256_mul_ps(U, _mm256_set1_ps(396)), _mm256_mul_ps(V, _mm256_set1_ps(581)));
    const __m256 nG = _mm256_sub_ps(_mm256_set1_ps(500500), uvG);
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

    PixelRewrite::Store(P, b2, g2, r2);

    const auto tieLanes = static_cast<uint32_t>(_mm256_movemask_ps(ties));
    if (tieLanes != 0) [[unlikely]]
        PixelRewrite::RedoLanes(P, in, tieLanes, [this](uint8_t* Pixel) { BrightnessPixel(Tables, Pixel); });
}

}  // namespace

QX_AVX2 void BrightnessRowAvx2(const TBrightnessTables& Tables, uint8_t* Pixels, int32_t Width) {
    if (!Tables.ByParity) return BrightnessRow(Tables, Pixels, Width);
    const TGroup group{Tables, _mm256_set1_epi32(Tables.LumaAdd[0]), _mm256_set1_epi32(Tables.LumaAdd[1])};
    PixelRewrite::ForEachGroup(Pixels, Width, group);
}

}  // namespace quenlix

#endif
