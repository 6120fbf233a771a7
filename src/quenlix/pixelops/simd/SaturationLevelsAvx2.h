#pragma once
// The AVX2 saturation levels of a run of pixels; for processors with AVX2.
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
// Writes the saturation level of Count pixels (blue, green, red) to
// Level[0..Count), the values of THistogramCounter::SaturationLevel.
void SaturationLevelsAvx2(const uint8_t* Bgr, int32_t Count, uint8_t* Level);
#endif

}  // namespace quenlix
