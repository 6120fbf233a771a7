#pragma once
// The vector forms of MapBytes and InvertBytes; call each only when its
// CpuFeatures check says so.
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
// 64 bytes per step, two 128-entry byte permutes (CpuHasAvx512Vbmi).
void MapBytes512(uint8_t* Bytes, size_t Count, const uint8_t* Table);
// 32 bytes per step, sixteen 16-entry shuffles (AVX2).
void MapBytesAvx2(uint8_t* Bytes, size_t Count, const uint8_t* Table);
// 64 bytes per step (AVX2).
void InvertBytesAvx2(uint8_t* Bytes, size_t Count);
#endif
