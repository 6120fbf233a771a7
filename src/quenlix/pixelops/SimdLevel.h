#pragma once
// The instruction-set levels the pixel kernels come in, lowest first.
#include <optional>
#include <string_view>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

enum class TSimdLevel { Scalar, Avx2, Avx512Vbmi };

/// "scalar", "avx2" or "avx512", as the QUENLIX_SIMD environment variable names them.
QUENLIX_EXPORT const char* SimdLevelName(TSimdLevel Level);
/// The level a QUENLIX_SIMD value names, or nothing for another name.
QUENLIX_EXPORT std::optional<TSimdLevel> ParseSimdLevel(std::string_view Name);
/// The value of QUENLIX_SIMD, or nullptr when it is unset or empty (an empty
/// value means unset, as for most such variables).
QUENLIX_EXPORT const char* SimdLevelOverride();

/// The highest level the running processor offers (AVX-512 counts only with
/// its byte permutes and byte masks, VBMI and BW).
QUENLIX_EXPORT TSimdLevel ProcessorSimdLevel();

}  // namespace quenlix
