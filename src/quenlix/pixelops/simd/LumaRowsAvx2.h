#pragma once
// The AVX2 forms of the LumaRows functions; for processors with AVX2.
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
void LumaRowAvx2(const uint8_t* Bgr, int32_t Count, uint8_t* Luma);
void GrayRowAvx2(uint8_t* Bgr, int32_t Count);
#endif

}  // namespace quenlix
