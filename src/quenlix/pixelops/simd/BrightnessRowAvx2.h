#pragma once
// BrightnessRow eight pixels at a time in AVX2, the same bytes; for processors
// with AVX2.
#include <cstdint>

namespace quenlix {

struct TBrightnessTables;

#if defined(__x86_64__)
// One row of Width pixels. Reads and writes only the row's pixels. Tables
// whose luma shift is not by parity go to the scalar row.
void BrightnessRowAvx2(const TBrightnessTables& Tables, uint8_t* Pixels, int32_t Width);
#endif

}  // namespace quenlix
