/*
 * Forwards the one-pixel reference to SaturationFormulas, keeping that include out of the header.
 */
#include "quenlix/pixelops/SaturationPass.h"

#include "quenlix/pixelops/SaturationFormulas.h"

namespace quenlix {

void TSaturationPass::ReferencePixel(uint8_t* Pixel, int32_t Value) { SaturationReferencePixel(Pixel, Value); }

}  // namespace quenlix
