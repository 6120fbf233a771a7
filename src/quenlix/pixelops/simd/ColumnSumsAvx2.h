/*
 * Declares, on x86-64 only, three stages linked by their element types: byte rows to 32-bit sums,
 * those to 64-bit sums per column, and those with a total to bytes.
 */
#pragma once
// The vector forms of the column-sum kernels; for processors with AVX2.
#include <cstddef>
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
void WeightRowsAvx2(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Bytes, bool Add,
                    uint32_t* Sums);
void WeightAlphaRowsAvx2(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Pixels, bool Add,
                         uint32_t* Sums);
// A 32-bit sum times a 32-bit weight can need 64 bits, which Out's elements provide.
void WeightTapsAvx2(const uint32_t* Sums, const int32_t* Start, const int32_t* Offset, const uint32_t* Weight,
                    int32_t Columns, uint64_t* Out);
void RoundedQuotientsAvx2(const uint64_t* Sums, int32_t Columns, uint64_t Total, bool Alpha, uint8_t* Target);
#endif

}  // namespace quenlix
