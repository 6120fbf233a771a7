#pragma once
// The vector form of MirrorRow; for processors with AVX2.
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
void MirrorRowAvx2(uint8_t* Bgr, int32_t Count);
#endif

}  // namespace quenlix
