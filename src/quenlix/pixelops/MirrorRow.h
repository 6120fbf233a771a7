#pragma once
// Reverses the order of the pixels (3 bytes each) of a row in place, with
// AVX2-era shuffles where the processor has them.
#include <cstdint>

void MirrorRow(uint8_t* Bgr, int32_t Count);
