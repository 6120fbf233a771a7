#pragma once
// The brightness pass: shifts the luma of every pixel in YUV and converts
// back. Value is a percentage (1.275 luma levels per percent); 0 changes
// nothing. Filler bytes are not touched.
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/BrightnessRow.h"

class TBrightnessPass {
public:
    explicit TBrightnessPass(int32_t Value);

    // All cores; the same bytes as ApplyReference.
    void Apply(const TPixelView& View) const;
    void ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;
    // The whole-number path alone, whatever kernels the processor offers.
    void ApplyRowsScalar(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;

    // The plain formulas, in extended precision: one pixel (bytes blue,
    // green, red) and a whole buffer.
    static void ReferencePixel(uint8_t* Pixel, int32_t Value);
    static void ApplyReference(const TPixelView& View, int32_t Value);

private:
    int32_t FValue;
    TBrightnessTables FTables;
};
