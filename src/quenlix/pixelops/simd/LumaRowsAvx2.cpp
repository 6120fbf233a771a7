#include "quenlix/pixelops/simd/LumaRowsAvx2.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/simd/PixelReduceAvx2.h"

namespace quenlix {

namespace {

using PixelReduce::kBlock;
using PixelReduce::LoadGroup;
using PixelReduce::ReduceBlock;

// The byte of each pixel channel within its lane: pixel i of the low lane
// starts at 3i, of the high lane at 4 + 3i. -1 gives a zero byte.
alignas(32) constexpr char kBlueGreenMask[32] = {
    0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1,
    4, -1, 5, -1, 7, -1, 8, -1, 10, -1, 11, -1, 13, -1, 14, -1};
alignas(32) constexpr char kRedMask[32] = {
    2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1,
    6, -1, -1, -1, 9, -1, -1, -1, 12, -1, -1, -1, 15, -1, -1, -1};

// Output byte k of a 96-byte block is the luma of pixel k / 3. Each 32-byte
// part is a shuffle of the 16 lumas its lanes need (see GrayBlock).
struct TSpreadMasks {
    alignas(32) char Mask[3][32];
    constexpr TSpreadMasks() : Mask{} {
        for (int part = 0; part < 3; ++part)
            for (int lane = 0; lane < 2; ++lane) {
                const int base = part == 0 || (part == 1 && lane == 0) ? 0 : 16;
                for (int k = 0; k < 16; ++k) Mask[part][16 * lane + k] = static_cast<char>((32 * part + 16 * lane + k) / 3 - base);
            }
    }
};
constexpr TSpreadMasks kSpread;

// The luma of eight pixels in 32-bit lanes, and in Below the same rounded
// from just below: the two differ exactly where the sum lies halfway between
// two levels.
QX_INLINE_AVX2 __m256i LumaGroup(const uint8_t* p, __m256i& Below) {
    const __m256i v = LoadGroup(p);
    const __m256i blueGreen = _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kBlueGreenMask)));
    const __m256i red = _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kRedMask)));
    // n = 299 R + 587 G + 114 B, exact in single precision. For
    // u = (n + 500) / 1000, whose luma is u rounded down, u + 0.0005 and
    // u - 0.0005 lie at least 0.0005 from a whole number, beyond the float
    // error (below 0.0001), so truncating them gives u's whole part and, at a
    // whole u (the halfway sum), one less.
    const __m256i n = _mm256_add_epi32(_mm256_madd_epi16(blueGreen, _mm256_set1_epi32(114 | (587 << 16))),
                                       _mm256_madd_epi16(red, _mm256_set1_epi32(299)));
    const __m256 thousandths = _mm256_mul_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0.001f));
    Below = _mm256_cvttps_epi32(_mm256_add_ps(thousandths, _mm256_set1_ps(0.4995f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(thousandths, _mm256_set1_ps(0.5005f)));
}

QX_INLINE_AVX2 __m256i InPixelOrder(__m256i Packed) {
    return _mm256_permutevar8x32_epi32(Packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Replaces the lumas of the halfway pixels (bits of Ties) of the block at p
// by the plain formula's.
[[gnu::noinline]] QX_AVX2 __m256i PatchTies(const uint8_t* p, __m256i Lumas, uint32_t Ties) {
    alignas(32) uint8_t bytes[kBlock];
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), Lumas);
    for (uint32_t m = Ties; m != 0; m &= m - 1) {
        const uint8_t* px = p + 3 * __builtin_ctz(m);
        bytes[__builtin_ctz(m)] = static_cast<uint8_t>(LumaTie(px[2], px[1], px[0]));
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The 32 lumas of the block at p, in pixel order.
QX_INLINE_AVX2 __m256i LumaBlock(const uint8_t* p) {
    __m256i below;
    const __m256i packed = ReduceBlock<LumaGroup>(p, below);
    const __m256i lumas = InPixelOrder(packed);
    const __m256i ties = _mm256_xor_si256(packed, below);
    if (!_mm256_testz_si256(ties, ties)) [[unlikely]]
        return PatchTies(p, lumas, ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lumas, InPixelOrder(below)))));
    return lumas;
}

QX_INLINE_AVX2 __m256i Spread(__m256i Lumas, int Part) {
    return _mm256_shuffle_epi8(Lumas, _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.Mask[Part])));
}

QX_INLINE_AVX2 void GrayBlock(uint8_t* p) {
    const __m256i lumas = LumaBlock(p);
    const __m256i low = _mm256_permute4x64_epi64(lumas, 0x44);   // pixels 0..15 in both lanes
    const __m256i high = _mm256_permute4x64_epi64(lumas, 0xEE);  // pixels 16..31 in both lanes
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), Spread(low, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), Spread(lumas, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64), Spread(high, 2));
}

}  // namespace

QX_AVX2 void LumaRowAvx2(const uint8_t* Bgr, int32_t Count, uint8_t* Luma) {
    int32_t x = 0;
    for (; x + kBlock <= Count; x += kBlock)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Luma + x), LumaBlock(Bgr + 3 * x));
    if (x < Count) {
        // The last pixels go through a whole block in a copy.
        const auto rest = static_cast<size_t>(Count - x);
        alignas(32) uint8_t block[3 * kBlock] = {};
        alignas(32) uint8_t lumas[kBlock];
        std::memcpy(block, Bgr + 3 * x, 3 * rest);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lumas), LumaBlock(block));
        std::memcpy(Luma + x, lumas, rest);
    }
}

QX_AVX2 void GrayRowAvx2(uint8_t* Bgr, int32_t Count) {
    int32_t x = 0;
    for (; x + kBlock <= Count; x += kBlock) GrayBlock(Bgr + 3 * x);
    if (x < Count) {
        const auto rest = static_cast<size_t>(Count - x);
        alignas(32) uint8_t block[3 * kBlock] = {};
        std::memcpy(block, Bgr + 3 * x, 3 * rest);
        GrayBlock(block);
        std::memcpy(Bgr + 3 * x, block, 3 * rest);
    }
}

}  // namespace quenlix

#endif
