/*
 * Runs the plain formula on one pixel in the default extended type.
 */
#include "quenlix/pixelops/BrightnessPass.h"

#include "quenlix/pixelops/BrightnessFormulas.h"

namespace quenlix {

void TBrightnessPass::ReferencePixel(uint8_t* Pixel, int32_t Value) { BrightnessReferencePixel(Pixel, Value); }

}  // namespace quenlix
