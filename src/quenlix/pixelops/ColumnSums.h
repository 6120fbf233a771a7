#pragma once
// Weighted sums of source rows, the first pass of separable resampling: the
// rows that fall in one destination row, each times its weight, summed per byte
// into 32-bit totals (the scalar kernels). Count rows at once, so the totals
// are written once per group; Add false stores the group's sum, true adds it to
// what Sums holds. The caller keeps every total below 2^32 (weights summing
// to at most 2^32 / 65025 for alpha-weighted pixels).
#include <cstddef>
#include <cstdint>

namespace quenlix {

// Sums[k] (+)= the sum over rows r of Weights[r] x Rows[r][k], for k below Bytes.
void WeightRows(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Bytes, bool Add,
                uint32_t* Sums);

// Pixels B, G, R, A with straight alpha: the colours weighted by their alpha,
// Sums[4i + c] (+)= the sum of Weight x A x C, and Sums[4i + 3] of Weight x A,
// for i below Pixels.
void WeightAlphaRows(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Pixels, bool Add,
                     uint32_t* Sums);

// The second pass, across: for each of Columns destination pixels d, its taps
// Start[d] to Start[d + 1] - 1, each four sums from Sums + Offset[t] times
// Weight[t], added into Out[4d] to Out[4d + 3] (64 bits: no overflow for any
// 32-bit sums and weights and fewer than 2^32 taps). Four sums are read at every
// offset, so Sums has room for them past the last pixel's.
void WeightTaps(const uint32_t* Sums, const int32_t* Start, const int32_t* Offset, const uint32_t* Weight,
                int32_t Columns, uint64_t* Out);

// The last step: Columns pixels from their four weighted sums (below 2^52),
// each byte round(sum / divisor) with halves up. Opaque (Alpha false): blue,
// green, red over Total, the fourth byte 0. Straight alpha: the colours over
// the alpha sum (the fourth), the alpha over Total; all 0 where the alpha sum is 0.
void RoundedQuotients(const uint64_t* Sums, int32_t Columns, uint64_t Total, bool Alpha, uint8_t* Target);

}  // namespace quenlix
