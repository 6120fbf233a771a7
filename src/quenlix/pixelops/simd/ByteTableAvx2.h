#pragma once
// The AVX2 forms of MapBytes and InvertBytes.
#include <cstddef>
#include <cstdint>

namespace quenlix {

#if defined(__x86_64__)
// 32 bytes per step, sixteen 16-entry shuffles.
void MapBytesAvx2(uint8_t* Bytes, size_t Count, const uint8_t* Table);
// 64 bytes per step.
void InvertBytesAvx2(uint8_t* Bytes, size_t Count);
#endif

}  // namespace quenlix
