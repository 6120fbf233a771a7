#pragma once
// Luma of runs of pixels (3 bytes each, blue, green, red), the values of
// LumaFast: the scalar kernels.
#include <cstdint>

namespace quenlix {

// Writes the luma of Count pixels to Luma[0..Count).
void LumaRow(const uint8_t* Bgr, int32_t Count, uint8_t* Luma);

// Replaces each of Count pixels by its luma in all three bytes.
void GrayRow(uint8_t* Bgr, int32_t Count);

}  // namespace quenlix
