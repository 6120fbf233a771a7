#pragma once
// The brightness pass: shifts the luma of every pixel in YUV and converts
// back. Value is a percentage (1.275 luma levels per percent); 0 changes
// nothing. Filler bytes are not touched.
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"

class TBrightnessPass {
public:
    explicit TBrightnessPass(int32_t Value);

    // Both cores; the same bytes as ApplyReference.
    void Apply(const TPixelView& View) const;
    void ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;
    // The whole-number path alone, as on a processor without AVX2.
    void ApplyRowsScalar(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;

    // The plain formulas, in extended precision: one pixel (bytes blue,
    // green, red) and a whole buffer.
    static void ReferencePixel(uint8_t* Pixel, int32_t Value);
    static void ApplyReference(const TPixelView& View, int32_t Value);

    // One pixel by the whole-number path; the vector rows use it for their
    // rare ties.
    void Pixel(uint8_t* P) const;

private:
    int32_t FValue;
    // The new luma Y' for every old luma Y, held within -300..512: beyond
    // that range every channel clamps to 0 or 255 whatever the colour.
    int16_t FNewLuma[256];
    // The same table as Y' = Y + FLumaAdd[Y & 1] held within -300..512, for
    // the vector rows, which run when the processor has AVX2 and the table
    // has that form.
    int32_t FLumaAdd[2] = {0, 0};
    bool FVectorRows = false;
};
