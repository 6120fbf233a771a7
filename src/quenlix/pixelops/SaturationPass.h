#pragma once
// The saturation pass: scales the saturation of every pixel in the HSV
// hexcone model. Value is a percentage (the factor is 1 + Value / 100);
// 0 changes nothing. Filler bytes are not touched.
#include <cstdint>

#include "quenlix/pixelops/SaturationRow.h"
#include "quenlix/pixelops/TablePass.h"

namespace quenlix {

class TSaturationPass
    : public TTablePass<TSaturationPass, TSaturationTables, &TPixelKernels::SaturationRow, SaturationRow> {
public:
    using TTablePass::TTablePass;

    // The plain formulas, in extended precision with the single stores, for
    // one pixel (bytes blue, green, red).
    static void ReferencePixel(uint8_t* Pixel, int32_t Value);
};

}  // namespace quenlix
