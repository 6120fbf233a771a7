#pragma once
// The saturation pass eight pixels at a time in AVX2, the same bytes as the
// single- and double-precision path of TSaturationPass; call only when
// CpuHasAvx2().
#include <cstdint>

class TSaturationPass;

#if defined(__x86_64__)
// One row of Width pixels with the factor k = Factor. Reads and writes only
// the row's pixels.
void SaturationRowAvx2(const TSaturationPass& Pass, float Factor, uint8_t* Pixels, int32_t Width);
#endif
