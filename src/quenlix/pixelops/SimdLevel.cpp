/*
 * Converts kernel levels to and from their names and detects the processor's level; the
 * environment override comes back as raw text, neither parsed nor checked against the processor.
 */
#include "quenlix/pixelops/SimdLevel.h"

#include <cstdlib>

namespace quenlix {

const char* SimdLevelName(TSimdLevel Level) {
    switch (Level) {
        case TSimdLevel::Avx2: return "avx2";
        case TSimdLevel::Avx512Vbmi: return "avx512";
        case TSimdLevel::Scalar: break;
    }
    return "scalar";
}

const char* SimdLevelOverride() {
    // Points into the environment, so a later setenv or putenv can invalidate it.
    const char* value = std::getenv("QUENLIX_SIMD");
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::optional<TSimdLevel> ParseSimdLevel(std::string_view Name) {
    // The match is exact and case-sensitive: "AVX2" gives nothing. A new level must join this list
    // to be parsed.
    for (const TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Avx2, TSimdLevel::Avx512Vbmi})
        if (Name == SimdLevelName(level)) return level;
    return std::nullopt;
}

TSimdLevel ProcessorSimdLevel() {
#if defined(__x86_64__)
    // Detected on the first call only; the static's initialization is thread-safe.
    static const TSimdLevel level = [] {
        __builtin_cpu_init();  // in case this runs before the library's own set-up
        if (!__builtin_cpu_supports("avx2")) return TSimdLevel::Scalar;
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vbmi"))
            return TSimdLevel::Avx512Vbmi;
        return TSimdLevel::Avx2;
    }();
    return level;
#else
    return TSimdLevel::Scalar;
#endif
}

}  // namespace quenlix
