/*
 * Applies LumaFast to a run of pixels, writing the levels to a separate array or back over the
 * pixels.
 */
#include "quenlix/pixelops/LumaRows.h"

#include "quenlix/pixelops/Luma.h"

namespace quenlix {

void LumaRow(const uint8_t* Bgr, int32_t Count, uint8_t* Luma) {
    for (int32_t x = 0; x < Count; ++x, Bgr += 3) Luma[x] = static_cast<uint8_t>(LumaFast(Bgr[2], Bgr[1], Bgr[0]));
}

void GrayRow(uint8_t* Bgr, int32_t Count) {
    // LumaFast reads all three bytes before the first is overwritten.
    for (int32_t x = 0; x < Count; ++x, Bgr += 3) Bgr[0] = Bgr[1] = Bgr[2] = static_cast<uint8_t>(LumaFast(Bgr[2], Bgr[1], Bgr[0]));
}

}  // namespace quenlix
