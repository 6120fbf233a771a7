#pragma once
// Saturation levels of runs of pixels (3 bytes each, blue, green, red), the
// values of THistogramCounter::SaturationLevel.
#include <cstdint>

namespace quenlix {

// Writes the saturation level of Count pixels to Level[0..Count).
void SaturationLevels(const uint8_t* Bgr, int32_t Count, uint8_t* Level);

}  // namespace quenlix
