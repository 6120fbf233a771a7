#pragma once
// The table of pixel kernels at one instruction-set level. Every pass reaches
// its kernels through PixelKernels(), so the processor is asked once, in one
// place, and an override can make a lower level run anywhere.
#include <cstddef>
#include <cstdint>

#include "quenlix/pixelops/SimdLevel.h"

namespace quenlix {

struct TBrightnessTables;
struct TSaturationTables;

struct TPixelKernels {
    TSimdLevel Level;
    // Bytes through a 256-entry table, and the complement of bytes.
    void (*MapBytes)(uint8_t* Bytes, size_t Count, const uint8_t* Table);
    void (*InvertBytes)(uint8_t* Bytes, size_t Count);
    // Runs of pixels (blue, green, red): reversed, to luma, to gray, to saturation levels.
    void (*MirrorRow)(uint8_t* Bgr, int32_t Count);
    void (*LumaRow)(const uint8_t* Bgr, int32_t Count, uint8_t* Luma);
    void (*GrayRow)(uint8_t* Bgr, int32_t Count);
    void (*SaturationLevels)(const uint8_t* Bgr, int32_t Count, uint8_t* Level);
    // One row of the brightness and saturation passes, from their tables.
    void (*BrightnessRow)(const TBrightnessTables& Tables, uint8_t* Pixels, int32_t Width);
    void (*SaturationRow)(const TSaturationTables& Tables, uint8_t* Pixels, int32_t Width);
    // Weighted sums of rows for resampling (ColumnSums.h).
    void (*WeightRows)(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Bytes, bool Add,
                       uint32_t* Sums);
    void (*WeightAlphaRows)(const uint8_t* const* Rows, const uint32_t* Weights, int Count, size_t Pixels, bool Add,
                            uint32_t* Sums);
    void (*WeightTaps)(const uint32_t* Sums, const int32_t* Start, const int32_t* Offset, const uint32_t* Weight,
                       int32_t Columns, uint64_t* Out);
    void (*RoundedQuotients)(const uint64_t* Sums, int32_t Columns, uint64_t Total, bool Alpha, uint8_t* Target);
};

// The kernels at Level, or at the processor's level when that is lower.
const TPixelKernels& PixelKernelsAt(TSimdLevel Level);

// The kernels the library runs, chosen on first use: the processor's level,
// or the lower one that QUENLIX_SIMD names. An unknown name gets one warning
// line on standard error and the processor's level.
const TPixelKernels& PixelKernels();

}  // namespace quenlix
