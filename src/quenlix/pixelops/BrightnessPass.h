#pragma once
// The brightness pass: shifts the luma of every pixel in YUV and converts
// back. Value is a percentage (1.275 luma levels per percent); 0 changes
// nothing. Filler bytes are not touched. Its scalar row is the whole-number
// path.
#include <cstdint>

#include "quenlix/pixelops/BrightnessRow.h"
#include "quenlix/pixelops/TablePass.h"

namespace quenlix {

class TBrightnessPass
    : public TTablePass<TBrightnessPass, TBrightnessTables, &TPixelKernels::BrightnessRow, BrightnessRow> {
public:
    using TTablePass::TTablePass;

    // The plain formulas, in extended precision, for one pixel (bytes blue,
    // green, red).
    static void ReferencePixel(uint8_t* Pixel, int32_t Value);
};

}  // namespace quenlix
