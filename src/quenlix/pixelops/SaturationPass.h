#pragma once
// The saturation pass: scales the saturation of every pixel in the HSV
// hexcone model. Value is a percentage (the factor is 1 + Value / 100);
// 0 changes nothing. Filler bytes are not touched.
#include <cstdint>

#include "quenlix/control/PixelBuffer.h"
#include "quenlix/pixelops/SaturationRow.h"

class TSaturationPass {
public:
    explicit TSaturationPass(int32_t Value);

    // All cores; the same bytes as ApplyReference.
    void Apply(const TPixelView& View) const;
    void ApplyRows(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;
    // The scalar path alone, whatever kernels the processor offers.
    void ApplyRowsScalar(const TPixelView& View, int64_t FirstRow, int64_t EndRow) const;

    // The plain formulas, in extended precision with the single stores: one
    // pixel (bytes blue, green, red) and a whole buffer.
    static void ReferencePixel(uint8_t* Pixel, int32_t Value);
    static void ApplyReference(const TPixelView& View, int32_t Value);

private:
    int32_t FValue;
    TSaturationTables FTables;
};
