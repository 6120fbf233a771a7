/*
 * Holds one constant table of kernels per instruction-set level and picks the one the process
 * runs. ChosenLevel takes the override or the processor's level, PixelKernelsAt lowers that to
 * what the processor offers and returns the matching table, and PixelKernels keeps the answer for
 * later calls.
 */
#include "quenlix/pixelops/PixelKernels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "quenlix/pixelops/BrightnessRow.h"
#include "quenlix/pixelops/ByteTable.h"
#include "quenlix/pixelops/ColumnSums.h"
#include "quenlix/pixelops/LumaRows.h"
#include "quenlix/pixelops/MirrorRow.h"
#include "quenlix/pixelops/SaturationLevels.h"
#include "quenlix/pixelops/SaturationRow.h"
#include "quenlix/pixelops/simd/BrightnessRowAvx2.h"
#include "quenlix/pixelops/simd/ByteTableAvx2.h"
#include "quenlix/pixelops/simd/ColumnSumsAvx2.h"
#include "quenlix/pixelops/simd/ByteTableAvx512Vbmi.h"
#include "quenlix/pixelops/simd/LumaRowsAvx2.h"
#include "quenlix/pixelops/simd/MirrorRowAvx2.h"
#include "quenlix/pixelops/simd/SaturationLevelsAvx2.h"
#include "quenlix/pixelops/simd/SaturationRowAvx2.h"

namespace quenlix {

namespace {

// The entries are matched to the fields by position. MirrorRow and GrayRow share a signature, as
// do LumaRow and SaturationLevels, so exchanging them would still compile and run the wrong
// kernel.
constexpr TPixelKernels ScalarKernels{TSimdLevel::Scalar, MapBytes,  InvertBytes,      MirrorRow,     LumaRow,
                                      GrayRow,            SaturationLevels, BrightnessRow, SaturationRow,
                                      WeightRows,         WeightAlphaRows, WeightTaps,
                                      RoundedQuotients};

#if defined(__x86_64__)
// Compiled for x86-64 only, where the vector kernels can exist; other builds have just the scalar
// table.
constexpr TPixelKernels Avx2Kernels{TSimdLevel::Avx2, MapBytesAvx2, InvertBytesAvx2,         MirrorRowAvx2,     LumaRowAvx2,
                                    GrayRowAvx2,      SaturationLevelsAvx2, BrightnessRowAvx2, SaturationRowAvx2,
                                    WeightRowsAvx2,   WeightAlphaRowsAvx2, WeightTapsAvx2,
                                    RoundedQuotientsAvx2};
// AVX-512 VBMI speeds up the table lookups only; the rest stays AVX2.
constexpr TPixelKernels Avx512VbmiKernels{TSimdLevel::Avx512Vbmi, MapBytesAvx512Vbmi, InvertBytesAvx2,
                                          MirrorRowAvx2,          LumaRowAvx2,        GrayRowAvx2,
                                          SaturationLevelsAvx2,   BrightnessRowAvx2,  SaturationRowAvx2,
                                          WeightRowsAvx2,         WeightAlphaRowsAvx2, WeightTapsAvx2,
                                          RoundedQuotientsAvx2};
#endif

// A missing override and an unknown name both end at the processor's level, but only the unknown
// name is reported.
TSimdLevel ChosenLevel() {
    const char* name = SimdLevelOverride();
    if (name == nullptr) return ProcessorSimdLevel();
    const auto level = ParseSimdLevel(name);
    if (!level) {
        std::fprintf(stderr, "QUENLIX_SIMD=%s is not scalar, avx2 or avx512; using %s\n", name,
                     SimdLevelName(ProcessorSimdLevel()));
        return ProcessorSimdLevel();
    }
    // This may be above what the processor offers; PixelKernelsAt brings it down.
    return *level;
}

}  // namespace

const TPixelKernels& PixelKernelsAt(TSimdLevel Level) {
#if defined(__x86_64__)
    // Taking the minimum relies on the enumerators of TSimdLevel being ordered from the lowest
    // level to the highest.
    switch (std::min(Level, ProcessorSimdLevel())) {
        case TSimdLevel::Avx512Vbmi: return Avx512VbmiKernels;
        case TSimdLevel::Avx2: return Avx2Kernels;
        // Leaves the switch for the scalar return, which the other platforms share.
        case TSimdLevel::Scalar: break;
    }
#else
    (void)Level;
#endif
    return ScalarKernels;
}

const TPixelKernels& PixelKernels() {
    // Chosen once per process: the warning is written once, and every pass
    // of a run uses the same kernels.
    static const TPixelKernels& kernels = PixelKernelsAt(ChosenLevel());
    // The reference stays valid for the whole process, since it names one of the constant tables
    // above.
    return kernels;
}

}  // namespace quenlix
