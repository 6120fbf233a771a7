#pragma once
// SaturationRow eight pixels at a time in AVX2, the same bytes; for processors
// with AVX2.
#include <cstdint>

namespace quenlix {

struct TSaturationTables;

#if defined(__x86_64__)
// One row of Width pixels. Reads and writes only the row's pixels. Tables
// that are not the float quotients go to the scalar row.
void SaturationRowAvx2(const TSaturationTables& Tables, uint8_t* Pixels, int32_t Width);
#endif

}  // namespace quenlix
