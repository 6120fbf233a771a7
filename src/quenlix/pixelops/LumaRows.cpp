#include "quenlix/pixelops/LumaRows.h"

#include "quenlix/pixelops/CpuFeatures.h"
#include "quenlix/pixelops/Luma.h"
#include "quenlix/pixelops/simd/LumaRowsAvx2.h"

void LumaRow(const uint8_t* Bgr, int32_t Count, uint8_t* Luma) {
#if defined(__x86_64__)
    if (CpuHasAvx2()) return LumaRowAvx2(Bgr, Count, Luma);
#endif
    for (int32_t x = 0; x < Count; ++x, Bgr += 3) Luma[x] = static_cast<uint8_t>(LumaFast(Bgr[2], Bgr[1], Bgr[0]));
}

void GrayRow(uint8_t* Bgr, int32_t Count) {
#if defined(__x86_64__)
    if (CpuHasAvx2()) return GrayRowAvx2(Bgr, Count);
#endif
    for (int32_t x = 0; x < Count; ++x, Bgr += 3) Bgr[0] = Bgr[1] = Bgr[2] = static_cast<uint8_t>(LumaFast(Bgr[2], Bgr[1], Bgr[0]));
}
