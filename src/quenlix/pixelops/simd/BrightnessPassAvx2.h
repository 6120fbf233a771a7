#pragma once
// The brightness pass eight pixels at a time in AVX2, the same bytes as the
// whole-number path of TBrightnessPass; call only when CpuHasAvx2().
#include <cstdint>

class TBrightnessPass;

#if defined(__x86_64__)
// One row of Width pixels, Y' = Y + LumaAdd[Y & 1] held within -300..512.
// Reads and writes only the row's pixels.
void BrightnessRowAvx2(const TBrightnessPass& Pass, const int32_t LumaAdd[2], uint8_t* Pixels, int32_t Width);
#endif
