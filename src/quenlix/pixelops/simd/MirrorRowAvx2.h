#pragma once
// The vector form of MirrorRow; call only when CpuHasAvx2().
#include <cstdint>

#if defined(__x86_64__)
void MirrorRowAvx2(uint8_t* Bgr, int32_t Count);
#endif
