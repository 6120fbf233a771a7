#pragma once
// The AVX-512 VBMI form of MapBytes; for processors with AVX-512 F, BW and VBMI.
#include <cstddef>
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
// 64 bytes per step, two 128-entry byte permutes.
void MapBytesAvx512Vbmi(uint8_t* Bytes, size_t Count, const uint8_t* Table);
#endif

}  // namespace quenlix
